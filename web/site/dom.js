// Small builders for the page's elements. They set text, never HTML: a pet's name from a
// player's data file can then never become markup.
export const $ = (selector, root = document) => root.querySelector(selector);
export const $$ = (selector, root = document) => [...root.querySelectorAll(selector)];

// make('button', { type: 'button', className: 'copy', text: '复制', attrs: { 'aria-label': … } }, …children):
// properties are set on the element, attrs as attributes, dataset into data-*.
export function make(tag, options = {}, ...children) {
  const element = document.createElement(tag);
  const { text, attrs, dataset, ...properties } = options;
  Object.assign(element, properties);
  if (text !== undefined)
    element.textContent = text;
  for (const [name, value] of Object.entries(attrs ?? {}))
    element.setAttribute(name, String(value));
  Object.assign(element.dataset, dataset ?? {});
  element.append(...children);
  return element;
}

// An SVG element; attributes only, as SVG has few properties worth setting.
export function makeSvg(tag, attributes = {}, text = undefined) {
  const element = document.createElementNS('http://www.w3.org/2000/svg', tag);
  for (const [name, value] of Object.entries(attributes))
    element.setAttribute(name, String(value));
  if (text !== undefined)
    element.textContent = text;
  return element;
}

export function note(text) {
  return make('p', { className: 'note', text });
}
