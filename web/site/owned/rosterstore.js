// 我的宠物 (and the 实测 journal, under keys of its own) as this browser keeps it, shared by
// every tab of the page. A change is made on
// the roster this tab shows and then stored; the store's version, checked in the same
// transaction as the write, tells when another tab stored a roster first. The change is
// then made again on that newer roster, as the desktop does under its lock, so neither
// tab's change is lost. A write is announced to the other tabs, which take it up.
import * as storage from '../storage.js';

// How a kept roster reads: the core's view of the text, { json } or { error }.
// shown(json): the roster to show now, after another tab's change or a change made again.
// refused(error): a change the newer roster could not take, in the core's words.
// unsaved(): the browser refused to store; the roster lasts this visit only.
// key: the store's key of the text ('journal' keeps the journal the same way).
export function keepRoster({ read, shown, refused, unsaved, key = 'roster' }) {
  const RosterKey = key;
  const VersionKey = `${key}.version`;
  const ChannelName = `karvelin-${key}`;
  let json = ''; // the roster this tab shows
  let version = 0; // the stored version json was made from, changes waiting aside
  const waiting = []; // changes shown but not stored yet, oldest first
  let writing = Promise.resolve();
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(ChannelName) : null;

  // The changes still waiting, made on a roster another tab stored; those it refuses drop.
  function rebase(storedJson) {
    let rebased = storedJson;
    for (const change of waiting) {
      const result = change(rebased);
      if (result.error === undefined)
        rebased = result.json;
    }
    return rebased;
  }

  async function storeOldest() {
    const change = waiting[0];
    const outcome = await storage.update([RosterKey, VersionKey], ([storedJson = '', storedVersion = 0]) => {
      const result = change(storedJson);
      if (result.error !== undefined)
        return { answer: { storedJson, storedVersion, error: result.error } };
      return {
        put: { [RosterKey]: result.json, [VersionKey]: storedVersion + 1 },
        answer: { storedJson: result.json, storedVersion: storedVersion + 1, newer: storedVersion !== version },
      };
    });
    waiting.shift();
    version = outcome.storedVersion;
    if (outcome.error !== undefined || outcome.newer) {
      json = rebase(outcome.storedJson);
      shown(json);
    }
    if (outcome.error !== undefined)
      refused(outcome.error);
    else
      channel?.postMessage({ version });
  }

  async function storeWaiting() {
    try {
      while (waiting.length > 0)
        await storeOldest();
    } catch {
      waiting.length = 0;
      unsaved();
    }
  }

  // Another tab stored a roster: taken up unless this tab's own changes are on their way,
  // which then meet it in the store.
  async function takeUpNewer() {
    if (waiting.length > 0)
      return;
    let stored;
    try {
      stored = await storage.loadAll([RosterKey, VersionKey]);
    } catch {
      return;
    }
    const [storedJson = '', storedVersion = 0] = stored;
    if (waiting.length > 0 || storedVersion <= version)
      return;
    const view = read(storedJson);
    if (view.error !== undefined)
      return;
    version = storedVersion;
    json = view.json;
    shown(json);
  }

  channel?.addEventListener('message', () => {
    writing = writing.then(takeUpNewer);
  });

  return {
    json: () => json,

    // change(json) answers the core's result ({ json, … } or { error }) for a roster;
    // it may run again later on another tab's newer roster. Answers the result for the
    // roster shown now; an error changes nothing.
    change(change) {
      const result = change(json);
      if (result.error !== undefined)
        return result;
      json = result.json;
      waiting.push(change);
      writing = writing.then(storeWaiting);
      return result;
    },

    // The roster kept from the last visit. One the core cannot read is kept aside under a
    // key of its own, never overwritten: answers { aside, error } then, else {}.
    async load() {
      let stored;
      try {
        stored = await storage.loadAll([RosterKey, VersionKey]);
      } catch {
        return {};
      }
      const [kept, keptVersion = 0] = stored;
      version = keptVersion;
      if (typeof kept !== 'string' || kept === '')
        return {};
      const view = read(kept);
      if (view.error === undefined) {
        json = view.json;
        return {};
      }
      const aside = `${key}.unreadable-${new Date().toISOString()}`;
      try {
        await storage.update([RosterKey, VersionKey], ([now = '', nowVersion = 0]) => {
          // Another tab may have stored a good roster meanwhile: only the text read goes aside.
          if (now !== kept)
            return {};
          version = nowVersion + 1;
          return { put: { [aside]: kept, [VersionKey]: nowVersion + 1 }, remove: [RosterKey] };
        });
      } catch {
        return { error: view.error };
      }
      return { aside, error: view.error };
    },
  };
}
