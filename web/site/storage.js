// The player's own data file, pictures and pets, kept in the browser for the next visit.
const DatabaseName = 'karvelin';
const StoreName = 'files';

function open() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(DatabaseName, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(StoreName);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

async function run(mode, work) {
  const database = await open();
  try {
    return await new Promise((resolve, reject) => {
      const transaction = database.transaction(StoreName, mode);
      const request = work(transaction.objectStore(StoreName));
      transaction.oncomplete = () => resolve(request ? request.result : undefined);
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error);
    });
  } finally {
    database.close();
  }
}

// Keys: 'data' ({name, bytes}), 'pictures' (Map of file name to Blob), 'roster' (我的宠物 as
// the core's JSON text) and 'roster.unreadable-…' (a roster the core could not read, kept aside).
export function load(key) {
  return run('readonly', (store) => store.get(key));
}

export function save(key, value) {
  return run('readwrite', (store) => store.put(value, key));
}

export function remove(key) {
  return run('readwrite', (store) => store.delete(key));
}
