// Local notifications through the Notifications API, shown by the service worker (a page's own
// notifications do not outlive it on phones). Permission is asked on the player's first gesture,
// never at load; without it scheduling does nothing. A scheduled notification is shown when it
// is due while the app lives; unscheduling all clears the timers and closes those shown.
const TAG = 'pomuta-';

export class Notifications {
  constructor({ log }) {
    this.log = log;
    this.timers = new Map();
    this.serial = 0;
    const ask = () => {
      for (const type of ['pointerup', 'touchend', 'keyup']) window.removeEventListener(type, ask, true);
      this.requestPermission();
    };
    if (this.supported && Notification.permission === 'default') {
      for (const type of ['pointerup', 'touchend', 'keyup']) window.addEventListener(type, ask, true);
    }
  }

  get supported() { return typeof Notification === 'function' && 'serviceWorker' in navigator; }

  get permission() { return this.supported ? Notification.permission : 'unsupported'; }

  async requestPermission() {
    try {
      const answer = await Notification.requestPermission();
      this.log('notification', 'permission', { answer });
    } catch (e) {
      this.log('notification', 'permission', { answer: 'error', detail: String(e?.message ?? e) });
    }
  }

  /// The pending ones, for tests: [{ id, text, dueAt }].
  pending() {
    return [...this.timers.entries()].map(([id, t]) => ({ id, text: t.text, dueAt: t.dueAt }));
  }

  schedule(seconds, text) {
    if (this.permission !== 'granted') {
      this.log('notification', 'schedule', { seconds, text, result: `no permission (${this.permission})` });
      return;
    }
    const id = `${TAG}${++this.serial}`;
    const delay = Math.max(0, seconds) * 1000;
    // Timers longer than 2^31 ms fire at once: such a date is not kept.
    if (delay > 2147483647) {
      this.log('notification', 'schedule', { seconds, text, result: 'too far' });
      return;
    }
    const timer = setTimeout(() => {
      this.timers.delete(id);
      this.show(id, text);
    }, delay);
    this.timers.set(id, { timer, text, dueAt: Date.now() + delay });
    this.log('notification', 'schedule', { seconds, text, result: 'scheduled' });
  }

  async show(id, text) {
    try {
      const registration = await navigator.serviceWorker.ready;
      await registration.showNotification('ぽむた', { body: text, tag: id, icon: 'icon-192.png' });
      this.log('notification', 'shown', { text });
    } catch (e) {
      this.log('notification', 'shown', { text, result: 'error', detail: String(e?.message ?? e) });
    }
  }

  async unscheduleAll() {
    for (const { timer } of this.timers.values()) clearTimeout(timer);
    const count = this.timers.size;
    this.timers.clear();
    this.log('notification', 'unschedule', { pending: count });
    if (!this.supported || this.permission !== 'granted') return;
    try {
      const registration = await navigator.serviceWorker.getRegistration();
      for (const n of (await registration?.getNotifications()) ?? []) {
        if (n.tag.startsWith(TAG)) n.close();
      }
    } catch (e) {
      this.log('notification', 'unschedule', { result: 'error', detail: String(e?.message ?? e) });
    }
  }
}
