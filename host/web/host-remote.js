// Remote tuning values: tuning.json beside the page, then `tune.KEY=VALUE` query parameters over
// it. A key that is absent, or whose value does not read as the asked type, answers the caller's
// default (the game's built-in value); a bad value is reported once.
export class RemoteValues {
  constructor(params, log) {
    this.values = new Map();
    this.reported = new Set();
    this.log = log;
    this.overrides = new Map();
    for (const [key, value] of params) {
      if (key.startsWith('tune.') && key.length > 'tune.'.length) this.overrides.set(key.slice(5), value);
    }
  }

  /// Reads tuning.json; a missing or broken file leaves only the query's values.
  async load(url = 'tuning.json') {
    try {
      const response = await fetch(url, { cache: 'no-cache' });
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      const data = await response.json();
      if (data === null || typeof data !== 'object' || Array.isArray(data)) throw new Error('not a JSON object');
      for (const [key, value] of Object.entries(data)) this.values.set(key, value);
      this.log('tuning', 'load', { keys: this.values.size });
    } catch (e) {
      this.log('tuning', 'error', { file: url, detail: String(e?.message ?? e) });
    }
  }

  set(key, value) { this.overrides.set(key, String(value)); }

  raw(key) {
    if (this.overrides.has(key)) return this.overrides.get(key);
    return this.values.has(key) ? this.values.get(key) : undefined;
  }

  bad(key, value, type) {
    if (this.reported.has(key)) return;
    this.reported.add(key);
    this.log('tuning', 'bad', { key, value: String(value), type });
  }

  getInt(key, def) {
    const v = this.raw(key);
    if (v === undefined) return def;
    const n = typeof v === 'number' ? v : (/^\s*[-+]?\d+\s*$/.test(String(v)) ? Number(v) : NaN);
    if (Number.isInteger(n) && n >= -2147483648 && n <= 2147483647) return n;
    this.bad(key, v, 'int');
    return def;
  }

  getDouble(key, def) {
    const v = this.raw(key);
    if (v === undefined) return def;
    const n = typeof v === 'number' ? v : (String(v).trim() === '' ? NaN : Number(v));
    if (Number.isFinite(n)) return n;
    this.bad(key, v, 'double');
    return def;
  }

  getBool(key, def) {
    const v = this.raw(key);
    if (v === undefined) return def;
    if (v === true || v === false) return v;
    const s = String(v).trim().toLowerCase();
    if (s === 'true') return true;
    if (s === 'false') return false;
    this.bad(key, v, 'bool');
    return def;
  }

  getString(key, def) {
    const v = this.raw(key);
    if (v === undefined) return def;
    if (typeof v === 'string') return v;
    this.bad(key, v, 'string');
    return def;
  }
}
