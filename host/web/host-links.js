// Web pages outside the game: only absolute http or https addresses, opened in a new tab that
// gets no handle on this page.
export function webAddress(text) {
  let url;
  try {
    url = new URL(String(text));
  } catch {
    return null;
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') return null;
  // new URL() of a relative text throws; this also refuses "http:foo" forms with no host.
  if (!url.hostname) return null;
  return url.href;
}

export function openWebPage(text, log) {
  const address = webAddress(text);
  if (address === null) {
    log('web', 'refused', { url: String(text) });
    return false;
  }
  window.open(address, '_blank', 'noopener,noreferrer');
  log('web', 'open', { url: address });
  return true;
}
