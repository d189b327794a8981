// Starts the game in the page: the query as its command line, the player's save folder from the
// browser's persistent storage (IndexedDB) mounted and read before the game starts and written
// back after every save, the page's lifecycle and back gesture passed to the game, audio
// unlocked by the first touch. Only one tab plays a save: a second tab on the same data name
// waits, with a message, until the first one closes (page-lock.js). window.pomuta is the page's
// API for tests and tools:
//   ready      a promise settled at the first frame (rejected when the game cannot start)
//   state()    the game's fields as JSON, as the headless driver's `state` writes them
//   dump()     the scene tree as JSON, as the headless driver's `dump` writes it
//   persisted() a promise settled once the copies under way have ended: true when every save so
//              far is in the browser's storage, false when the last copy failed or saves are off
//   saving     false when saves cannot reach the browser's storage (the player is told)
//   asset(name) the bytes of one of the game's packed files (a Uint8Array), for checks
//   frameCost(n) mean milliseconds of n frames run back to back (benchmarks)
//   host       the page's host shell (host-shell.js; null with host=none, and until this tab holds
//              its save): its events, analytics
//   waitingForOtherTab true while another tab plays this save and this one waits for it to close
//   offlineReady a promise settled once the service worker keeps this build for offline starts
//   exportSave() the save file's bytes; importSave(bytes) replaces the save (page-saves.js)
import { createHostShell } from './host-shell.js';
import { holdSave } from './page-lock.js';
import { registerOffline } from './page-offline.js';
import { createSaveTransfer } from './page-saves.js';

const params = new URLSearchParams(location.search);
const dataName = params.get('data') ?? 'default';
const saveDir = `/save/${dataName}`;
const message = document.getElementById('message');
const saveNotice = document.getElementById('save-notice');

let resolveReady;
let rejectReady;
const ready = new Promise((resolve, reject) => {
  resolveReady = resolve;
  rejectReady = reject;
});
ready.catch(() => {});  // the page shows the reason; a test awaits the promise itself

let game = null;
let started = false;
let failed = false;
let waitingForOtherTab = false;
// The host shell answers the game's host operations; host=none leaves the game without one.
// It is made once this tab holds its save, so that a waiting tab does nothing for the game.
let host = null;
// Before the game's files: on a first visit the worker fetches them once, for both.
const offlineReady = registerOffline();
offlineReady.catch((e) => console.warn('pomuta: no offline start:', e?.message ?? e));

function tell(text) {
  message.textContent = text;
  message.hidden = false;
  clearTimeout(tell.timer);
  tell.timer = setTimeout(() => { message.hidden = true; }, 4000);
}
let saves = null;

function fail(text) {
  if (failed) return;
  failed = true;
  message.textContent = `ゲームを始められません。\n${text}`;
  message.hidden = false;
  rejectReady(new Error(text));
}

// --- Saves in the browser's storage -------------------------------------------------------------

const persisting = { running: false, again: false, waiters: [], count: 0, blocked: false, stored: true };

function tellSaveProblem(text) {
  saveNotice.textContent = text;
  saveNotice.hidden = false;
}

// One copy at a time: a save made while a copy runs is taken by the next copy, which starts
// when this one ends. Each copy is one IndexedDB transaction, so a tab closed in the middle
// leaves the previous copy whole. Each copy takes the whole folder, so the last one alone says
// whether the saves are in the browser's storage.
function persist() {
  if (persisting.blocked) return;
  if (persisting.running) {
    persisting.again = true;
    return;
  }
  persisting.running = true;
  game.FS.syncfs(false, (err) => {
    persisting.running = false;
    persisting.stored = !err;
    if (err) {
      console.warn('pomuta: the save did not reach the browser storage:', err);
      tellSaveProblem('セーブできませんでした(ブラウザの保存領域に書き込めません)。\nこのままでは進行が残りません。');
    } else {
      persisting.count += 1;
    }
    if (persisting.again) {
      persisting.again = false;
      persist();
      return;
    }
    for (const done of persisting.waiters.splice(0)) done(persisting.stored);
  });
}

function persisted() {
  if (persisting.blocked) return Promise.resolve(false);
  if (!persisting.running && !persisting.again) return Promise.resolve(persisting.stored);
  return new Promise((resolve) => persisting.waiters.push(resolve));
}

function mountSaves(module) {
  game = module;
  const { FS } = module;
  FS.mkdir('/save');
  FS.mkdir(saveDir);
  FS.mount(FS.filesystems.IDBFS, {}, saveDir);
  module.addRunDependency('pomuta-saves');
  FS.syncfs(true, (err) => {
    if (err) {
      // The stored save was not read: copying the folder back would replace it with a new game.
      persisting.blocked = true;
      console.warn('pomuta: the browser storage cannot be read:', err);
      tellSaveProblem('セーブは無効です(ブラウザの保存領域を読めません)。\n遊べますが、進行は残りません。');
    }
    module.removeRunDependency('pomuta-saves');
  });
}

// --- The page around the game ------------------------------------------------------------------

function watchThePage() {
  // Each handler first lets the game see what SDL queued (its own visibility events), so that
  // nothing stale is handled after the page's own word.
  document.addEventListener('visibilitychange', () => {
    game._pomuta_pump();
    if (document.visibilityState === 'hidden') game._pomuta_leave();
    else game._pomuta_return();
  });
  window.addEventListener('pagehide', () => game._pomuta_leave());
  document.addEventListener('freeze', () => game._pomuta_leave());
  document.addEventListener('resume', () => {
    if (document.visibilityState === 'visible') game._pomuta_return();
  });
  window.addEventListener('pageshow', (e) => {
    if (e.persisted && document.visibilityState === 'visible') game._pomuta_return();
  });

  // The browser's back gesture is the game's back key: one extra history entry is kept on top,
  // and going back from it comes back as the key.
  history.replaceState({ pomuta: 'page' }, '');
  history.pushState({ pomuta: 'game' }, '');
  window.addEventListener('popstate', () => {
    game._pomuta_back();
    history.pushState({ pomuta: 'game' }, '');
  });
}

// Browsers start audio only from a gesture: every touch, click or key wakes a sleeping context.
function unlockAudio() {
  const context = game?.SDL2?.audioContext;
  if (context && context.state === 'suspended') context.resume();
}
for (const type of ['touchend', 'pointerdown', 'keydown']) {
  window.addEventListener(type, unlockAudio, { capture: true, passive: true });
}
for (const type of ['gesturestart', 'dblclick']) {
  document.addEventListener(type, (e) => e.preventDefault());
}

function commandLine() {
  if (!/^[A-Za-z0-9_-]{1,64}$/.test(dataName)) {
    throw new Error(`data=${dataName}: a save name is 1 to 64 letters, digits, '-' or '_'`);
  }
  const args = [];
  for (const key of ['seed', 'start-time']) {
    if (params.has(key)) args.push(`--${key}`, params.get(key));
  }
  // The page's host is its own JavaScript shell; host=none runs the game without one.
  if (params.has('host') && !['none', 'web'].includes(params.get('host'))) {
    throw new Error(`host=${params.get('host')}: the page's host is 'web' (the default) or 'none'`);
  }
  if (params.get('host') === 'none') args.push('--host', 'none');
  args.push('--data-dir', saveDir);
  return args;
}

window.pomuta = {
  ready,
  state: () => game.UTF8ToString(game._pomuta_state()),
  dump: () => game.UTF8ToString(game._pomuta_dump()),
  persisted,
  get saving() { return !persisting.blocked; },
  asset: (name) => game.FS.readFile(`/assets/${name}`),
  frameCost: (frames) => game._pomuta_frame_cost(frames),
  get persistCount() { return persisting.count; },
  get inBackground() { return game ? game._pomuta_in_background() === 1 : false; },
  get host() { return host; },
  get waitingForOtherTab() { return waitingForOtherTab; },
  offlineReady,
  exportSave: () => saves.exportSave(),
  importSave: (bytes, options) => saves.importSave(bytes, options),
};

const LOADING = message.textContent;
const OTHER_TAB = 'ぽむたは別のタブで開いています。\nそのタブを閉じると、ここで続きから始まります。';
const TABS_NOT_KEPT_APART = 'このブラウザでは、同じセーブを二つのタブで開くのを止められません。\nぽむたは一つのタブで遊んでください。';

try {
  const args = commandLine();
  // Before the save folder is read: the save this tab reads is then the one it writes over.
  const lock = await holdSave(dataName, {
    onWait() {
      waitingForOtherTab = true;
      message.textContent = OTHER_TAB;
      message.hidden = false;
    },
  });
  waitingForOtherTab = false;
  message.textContent = LOADING;
  if (lock === 'unavailable') {
    console.warn('pomuta: this browser has no Web Locks: two tabs on one save cannot be kept apart');
  }
  if (params.get('host') !== 'none') host = createHostShell({ params, game: () => game, saveDir });
  // The remote values are read before the game asks for its first one.
  if (host) await host.remote.load();
  await offlineReady.catch(() => {});
  const { default: createPomuta } = await import('./pomuta.js');
  game = await createPomuta({
    ...(host ? { pomutaHost: host } : {}),
    arguments: args,
    canvas: document.getElementById('canvas'),
    preRun: [mountSaves],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => fail(String(what)),
    pomutaFirstFrame() {
      if (started) return;
      started = true;
      message.hidden = true;
      watchThePage();
      saves = createSaveTransfer({
        game: () => game, persisted, persist, saving: () => !persisting.blocked, tell, dataName,
      });
      if (lock === 'unavailable') tell(TABS_NOT_KEPT_APART);
      resolveReady();
    },
    pomutaFailed: (text) => fail(text),
    pomutaSaved: () => persist(),
  });
} catch (e) {
  fail(e?.message ?? String(e));
}
