// Simulated ads. A rewarded video is ready a few seconds after registering and after each one
// shown; showing it covers the page with an overlay that counts down (nothing is fetched), then
// reports the reward and the close. The query's ad=ready|fail|none sets it for tests: ready at
// once, ready but failing when shown, or never ready. Banner and icon ads are plain placeholders
// at the page's edges, outside the game's canvas.
export const AD_LOAD_MS = 3000;
export const AD_WATCH_SECONDS = 3;
export const AD_REWARD = 1;

export class Ads {
  constructor({ mode, callbacks, log }) {
    this.mode = ['ready', 'fail', 'none'].includes(mode) ? mode : 'auto';
    this.callbacks = callbacks;
    this.log = log;
    this.registered = false;
    this.readyAt = Infinity;
    this.playing = false;
  }

  register() {
    this.registered = true;
    this.readyAt = this.mode === 'auto' ? performance.now() + AD_LOAD_MS : performance.now();
  }

  canShow() {
    if (!this.registered || this.playing || this.mode === 'none') return false;
    return performance.now() >= this.readyAt;
  }

  get isPlaying() { return this.playing; }

  show() {
    if (!this.canShow()) {
      this.log('ad', 'show', { result: 'not ready' });
      this.callbacks.adFailed();
      return;
    }
    if (this.mode === 'fail') {
      this.log('ad', 'show', { result: 'failed' });
      this.callbacks.adFailed();
      return;
    }
    this.playing = true;
    this.log('ad', 'show', { result: 'playing' });
    const overlay = document.createElement('div');
    overlay.id = 'ad-overlay';
    overlay.setAttribute('role', 'dialog');
    overlay.setAttribute('aria-label', '広告');
    const count = document.createElement('div');
    count.className = 'ad-count';
    overlay.append('広告', count);
    document.body.append(overlay);
    let left = AD_WATCH_SECONDS;
    const tick = () => {
      count.textContent = String(left);
      if (left === 0) {
        overlay.remove();
        // The playing flag is down before the answers go out: a game resumed by them sees no ad.
        this.playing = false;
        this.readyAt = this.mode === 'auto' ? performance.now() + AD_LOAD_MS : performance.now();
        this.log('ad', 'ended', { result: 'rewarded' });
        this.callbacks.adRewarded(AD_REWARD);
        this.callbacks.adClosed();
        return;
      }
      left -= 1;
      setTimeout(tick, 1000);
    };
    tick();
  }
}

export class Placeholder {
  constructor(id, text) {
    this.id = id;
    this.text = text;
  }

  set shown(on) {
    let el = document.getElementById(this.id);
    if (on && !el) {
      el = document.createElement('div');
      el.id = this.id;
      el.className = 'ad-placeholder';
      el.textContent = this.text;
      document.body.append(el);
    }
    if (el) el.hidden = !on;
  }

  get shown() {
    const el = document.getElementById(this.id);
    return Boolean(el && !el.hidden);
  }
}
