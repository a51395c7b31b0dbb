// The pets' pictures: the demo's own, or the ones in a folder the player opened.
let ownPictures = null; // Map of file name to object URL, from the player's folder

// map: file name to Blob, or null for the demo's pictures.
export function usePictures(map) {
  if (ownPictures)
    ownPictures.forEach((url) => URL.revokeObjectURL(url));
  ownPictures = null;
  if (map) {
    ownPictures = new Map();
    map.forEach((blob, name) => ownPictures.set(name, URL.createObjectURL(blob)));
  }
}

function pictureUrl(number) {
  const file = `${number}.gif`;
  if (ownPictures)
    return ownPictures.get(file) ?? null;
  return `data/${file}`;
}

export function showPicture(img, number) {
  const url = pictureUrl(number);
  if (!url) {
    img.hidden = true;
    img.removeAttribute('src');
    return;
  }
  img.onerror = () => { img.hidden = true; };
  img.onload = () => { img.hidden = false; };
  img.src = url;
}

export function hidePicture(img) {
  img.hidden = true;
  img.removeAttribute('src');
}
