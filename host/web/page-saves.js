// The save's way in and out of the page: export downloads a copy of the save file; import
// checks a file as `pomuta save import` does (the game's own SaveTransfer), keeps the current
// save aside in the save folder, stores the folder and starts the game again from the imported
// save. A small menu at the page's corner, outside the game's picture, offers both.
const EXPORT_PATH = '/tmp/pomuta-export.sqlite3';
const IMPORT_PATH = '/tmp/pomuta-import.sqlite3';

// Calls one of the game's exported functions that takes a path and answers a text.
function callWithPath(module, fn, path) {
  const bytes = new TextEncoder().encode(path);
  const p = module._malloc(bytes.length + 1);
  module.HEAPU8.set(bytes, p);
  module.HEAPU8[p + bytes.length] = 0;
  try {
    return module.UTF8ToString(fn(p));
  } finally {
    module._free(p);
  }
}

// Shown after the menu's "読み込めませんでした: ".
const UNREADABLE = 'ブラウザの保存領域を読めないため、読み込んだセーブを残せません。';
const UNWRITTEN = 'ブラウザの保存領域に書き込めず、読み込んだセーブを残せませんでした。\n'
  + 'ページを再読み込みすると、前のセーブから始まります。';

export function createSaveTransfer({ game, persisted, persist, saving, tell, dataName }) {
  const exportSave = () => {
    const module = game();
    const error = callWithPath(module, module._pomuta_save_export, EXPORT_PATH);
    if (error) throw new Error(error);
    const bytes = module.FS.readFile(EXPORT_PATH);
    module.FS.unlink(EXPORT_PATH);
    return bytes;
  };

  const download = () => {
    const bytes = exportSave();
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/vnd.sqlite3' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = `pomuta-${dataName}.sqlite3`;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    return bytes.length;
  };

  /// Resolves with the kept-aside name once the imported save is in the browser's storage; the
  /// page then reloads unless `reload` is false. Rejects with the sentence for the player.
  const importSave = async (bytes, { reload = true } = {}) => {
    // The game stops once it has taken the save, and a reload reads the storage: a save that
    // cannot be stored there would be lost, so the game is not asked.
    if (!saving()) throw new Error(UNREADABLE);
    const module = game();
    module.FS.writeFile(IMPORT_PATH, bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes));
    let reply;
    try {
      reply = JSON.parse(callWithPath(module, module._pomuta_save_import, IMPORT_PATH));
    } finally {
      module.FS.unlink(IMPORT_PATH);
    }
    if (reply.error) throw new Error(reply.error);
    persist();
    // The storage still holds the previous save whole: the reload would start from it.
    if (!(await persisted())) throw new Error(UNWRITTEN);
    const kept = reply.keptAside ? reply.keptAside.split('/').pop() : '';
    tell(kept ? `セーブを読み込みました。前のセーブは ${kept} に残してあります。` : 'セーブを読み込みました。');
    if (reload) setTimeout(() => location.reload(), 1500);
    return kept;
  };

  const menu = document.createElement('details');
  menu.id = 'save-menu';
  menu.innerHTML = '<summary aria-label="セーブ">⋯</summary>'
    + '<button type="button" data-act="export">セーブを書き出す</button>'
    + '<label>セーブを読み込む<input type="file" accept=".sqlite3,application/vnd.sqlite3,application/octet-stream" hidden></label>';
  menu.querySelector('[data-act=export]').addEventListener('click', () => {
    try {
      download();
    } catch (e) {
      tell(`書き出せませんでした: ${e.message}`);
    }
    menu.open = false;
  });
  const input = menu.querySelector('input');
  input.addEventListener('change', async () => {
    const file = input.files?.[0];
    input.value = '';
    menu.open = false;
    if (!file) return;
    try {
      await importSave(new Uint8Array(await file.arrayBuffer()));
    } catch (e) {
      tell(`読み込めませんでした: ${e.message}`);
    }
  });
  document.body.append(menu);

  return { exportSave, download, importSave };
}
