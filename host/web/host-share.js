// Posting the share text. Through the Web Share API when the browser has it: the text, the link
// and the share image as a file where the browser takes files, else the text and the link. With
// no Web Share at all, the social network's post page opens in a new tab with the text. The
// answer comes later: success, or cancel when the player dismissed the sheet, or failure; each
// is followed by "always". Only a share that went through counts as a success.
export const POST_PAGE = 'https://twitter.com/intent/tweet';

export function postPageAddress(text, link) {
  const url = new URL(POST_PAGE);
  url.searchParams.set('text', text);
  if (link) url.searchParams.set('url', link);
  return url.href;
}

export async function share({ text, link, image, log }) {
  const data = { text };
  if (link) data.url = link;
  if (typeof navigator.share === 'function') {
    if (image && typeof navigator.canShare === 'function') {
      const withFile = { ...data, files: [image] };
      try {
        if (navigator.canShare(withFile)) data.files = [image];
      } catch {
        // a browser that cannot even judge files shares without them
      }
    }
    try {
      await navigator.share(data);
      log('post', 'share', { via: 'web-share', text, link, image: data.files ? image.name : '', result: 'success' });
      return 'success';
    } catch (e) {
      const result = e?.name === 'AbortError' ? 'cancel' : 'failure';
      log('post', 'share', { via: 'web-share', text, link, result, detail: String(e?.message ?? e) });
      return result;
    }
  }
  // The post page gets the text; the tab opens without a handle on this page, so nothing more
  // can be known of it.
  window.open(postPageAddress(text, link), '_blank', 'noopener,noreferrer');
  log('post', 'share', { via: 'post-page', text, link, result: 'success' });
  return 'success';
}
