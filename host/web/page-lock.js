// One tab at a time plays a save: the page holds an exclusive Web Lock named after its save for
// its whole life, taken before the save folder is read. The browser lets the lock go when the
// tab closes, navigates, reloads or crashes; a second tab on the same save waits for it there
// and reads the save only then, so it starts from the first tab's last whole copy and never
// writes over a save it did not read.
export const lockName = (dataName) => `pomuta-save:${dataName}`;

/// Resolves with 'held' once this tab holds its save, calling onWait() first when another tab
/// has it; resolves with 'unavailable' where the browser has no Web Locks (an insecure context,
/// an old browser), where tabs cannot be kept apart. Rejects when a wait for the lock fails.
export function holdSave(dataName, { onWait }) {
  const locks = globalThis.navigator?.locks;
  if (typeof locks?.request !== 'function') return Promise.resolve('unavailable');
  const name = lockName(dataName);
  return new Promise((resolve, reject) => {
    // The callback's promise never settles: the lock is kept until the page goes.
    const hold = () => {
      resolve('held');
      return new Promise(() => {});
    };
    locks.request(name, { mode: 'exclusive', ifAvailable: true }, (lock) => {
      if (lock) return hold();
      onWait();
      locks.request(name, { mode: 'exclusive' }, hold).catch(reject);
      return undefined;
    }).catch((e) => {
      // Refused outright (e.g. an opaque origin): as good as no Web Locks at all.
      console.warn('pomuta: the save lock was refused:', e?.message ?? e);
      resolve('unavailable');
    });
  });
}
