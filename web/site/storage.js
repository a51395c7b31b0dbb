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

// work(store, answer) issues its requests; the promise gives what it passed to answer
// once the transaction has completed, so a write it answers for is on disk.
async function run(mode, work) {
  const database = await open();
  try {
    return await new Promise((resolve, reject) => {
      const transaction = database.transaction(StoreName, mode);
      let result;
      work(transaction.objectStore(StoreName), (value) => { result = value; });
      transaction.oncomplete = () => resolve(result);
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error);
    });
  } finally {
    database.close();
  }
}

function readAll(store, keys, then) {
  const values = [];
  let left = keys.length;
  keys.forEach((key, i) => {
    const request = store.get(key);
    request.onsuccess = () => {
      values[i] = request.result;
      if (--left === 0)
        then(values);
    };
  });
}

// Keys: 'data' ({name, bytes}), 'pictures' (Map of file name to Blob), 'roster' (我的宠物 as
// the core's JSON text), 'roster.version' (a count each write of the roster raises) and
// 'roster.unreadable-…' (a roster the core could not read, kept aside); 'journal',
// 'journal.version' and 'journal.unreadable-…' the same for the 实测 journal.
export function load(key) {
  return run('readonly', (store, answer) => readAll(store, [key], ([value]) => answer(value)));
}

export function loadAll(keys) {
  return run('readonly', (store, answer) => readAll(store, keys, answer));
}

export function save(key, value) {
  return run('readwrite', (store) => store.put(value, key));
}

export function remove(key) {
  return run('readwrite', (store) => store.delete(key));
}

// Reads keys and writes in one transaction, so no other tab writes in between:
// decide(values) answers { put: {key: value}, remove: [keys], answer }, and the promise
// gives answer once the writes are stored.
export function update(keys, decide) {
  return run('readwrite', (store, answer) => readAll(store, keys, (values) => {
    const { put = {}, remove: removed = [], answer: result } = decide(values);
    for (const [key, value] of Object.entries(put))
      store.put(value, key);
    for (const key of removed)
      store.delete(key);
    answer(result);
  }));
}
