// The host's alert: a small modal over the page with its one button. The answer goes back when
// the player presses it; a newer alert replaces one still open (the game's closure of the older
// one has been replaced too).
export function showAlert({ title, message, button, onPressed }) {
  document.getElementById('host-alert')?.remove();
  const modal = document.createElement('div');
  modal.id = 'host-alert';
  modal.setAttribute('role', 'alertdialog');
  modal.setAttribute('aria-modal', 'true');
  const box = document.createElement('div');
  box.className = 'host-alert-box';
  if (title) {
    const h = document.createElement('div');
    h.className = 'host-alert-title';
    h.textContent = title;
    box.append(h);
  }
  const p = document.createElement('div');
  p.className = 'host-alert-message';
  p.textContent = message;
  const ok = document.createElement('button');
  ok.type = 'button';
  ok.textContent = button || 'OK';
  ok.addEventListener('click', () => {
    modal.remove();
    onPressed();
  }, { once: true });
  box.append(p, ok);
  modal.append(box);
  document.body.append(modal);
  ok.focus();
}
