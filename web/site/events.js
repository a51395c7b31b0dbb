// The few things one section tells the others, the page's counterpart of the desktop's
// signals. A section announces; any section that cares listens, and none calls into
// another to keep it up to date.
import { critical } from './messages.js';

const bus = new EventTarget();

// A data file became the page's: detail { loaded (the core's lists), bytes }.
export const DataLoaded = 'data-loaded';
// 我的宠物 now holds another roster (this tab's change or another tab's): detail { json,
// stock } (stock: the twenty counts, null for 不限).
export const RosterChanged = 'roster-changed';
// A stock grid other than 我的宠物's own was edited, for 我的宠物 to keep as its stock, the
// one every section uses: detail { counts }.
export const StockEdited = 'stock-edited';

export function announce(name, detail) {
  bus.dispatchEvent(new CustomEvent(name, { detail }));
}

// A listener that fails shows the error box rather than leaving the page half updated in silence.
export function listen(name, handler) {
  bus.addEventListener(name, (event) => {
    try {
      handler(event.detail);
    } catch (error) {
      critical(String(error && error.message ? error.message : error));
    }
  });
}
