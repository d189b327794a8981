// Analytics kept in the page: every event goes to a bounded log in IndexedDB (the newest
// LIMIT events), and to the console when the page runs with debug=1. Nothing leaves the page.
const DB = 'pomuta-host';
const STORE = 'analytics';
export const LIMIT = 500;

function openDb() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(DB, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(STORE, { autoIncrement: true });
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

export class Analytics {
  constructor({ debug }) {
    this.debug = debug;
    this.db = null;
    this.writing = Promise.resolve();
  }

  record(name, args) {
    const event = { name, args, at: Date.now() };
    if (this.debug) console.log('pomuta analytics:', JSON.stringify(event));
    // Writes in order, one after the other; a storage that fails loses the event, not the game.
    this.writing = this.writing.then(() => this.store(event)).catch((e) => {
      console.warn('pomuta: analytics event not stored:', e?.message ?? e);
    });
  }

  async store(event) {
    this.db ??= await openDb();
    await new Promise((resolve, reject) => {
      const tx = this.db.transaction(STORE, 'readwrite');
      const store = tx.objectStore(STORE);
      store.add(event);
      const count = store.count();
      count.onsuccess = () => {
        let extra = count.result - LIMIT;
        if (extra <= 0) return;
        const cursor = store.openCursor();
        cursor.onsuccess = () => {
          const c = cursor.result;
          if (!c || extra <= 0) return;
          c.delete();
          extra -= 1;
          c.continue();
        };
      };
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error);
    });
  }

  /// Every stored event, oldest first, once the writes asked so far are done.
  async read() {
    await this.writing;
    this.db ??= await openDb();
    return new Promise((resolve, reject) => {
      const request = this.db.transaction(STORE).objectStore(STORE).getAll();
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }
}
