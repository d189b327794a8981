#!/usr/bin/env node
// Serves the browser build on this machine only: `tools/serve-page.mjs [DIR]` (default build/web),
// on 127.0.0.1:$PORT (default 8080). WebAssembly goes out as application/wasm (browsers compile
// it while it downloads only then); every file is gzip-compressed when the browser accepts it,
// as a real host would, and nothing is cached so a rebuild is seen at the next reload.
// Also a module: startServer({root, port}) for the browser tests and benchmarks.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { gzipSync } from 'node:zlib';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
};

export function startServer({ root, port = 8080, host = '127.0.0.1', log = false }) {
  const base = resolve(root);
  const zipped = new Map(); // path -> { mtimeMs, body }
  const server = createServer(async (req, res) => {
    try {
      const url = new URL(req.url, 'http://localhost');
      let path = decodeURIComponent(url.pathname);
      if (path.endsWith('/')) path += 'index.html';
      const file = normalize(join(base, path));
      if (file !== base && !file.startsWith(base + sep)) {
        res.writeHead(403).end('forbidden');
        return;
      }
      const info = await stat(file).catch(() => null);
      if (!info || !info.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      const headers = {
        'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
        'Cache-Control': 'no-cache',
      };
      let body;
      if (/\bgzip\b/.test(req.headers['accept-encoding'] ?? '')) {
        let entry = zipped.get(file);
        if (!entry || entry.mtimeMs !== info.mtimeMs) {
          entry = { mtimeMs: info.mtimeMs, body: gzipSync(await readFile(file), { level: 6 }) };
          zipped.set(file, entry);
        }
        body = entry.body;
        headers['Content-Encoding'] = 'gzip';
        headers.Vary = 'Accept-Encoding';
      } else {
        body = await readFile(file);
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
      if (log) console.log(`${req.method} ${url.pathname} ${body.length} bytes`);
    } catch (e) {
      res.writeHead(500).end(String(e));
    }
  });
  return new Promise((done, failed) => {
    server.once('error', failed);
    server.listen(port, host, () => done(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const root = process.argv[2] ?? 'build/web';
  const port = Number(process.env.PORT ?? 8080);
  const info = await stat(join(root, 'index.html')).catch(() => null);
  if (!info) {
    console.error(`serve-page: ${root}/index.html not found: run 'make web' first`);
    process.exit(1);
  }
  try {
    await startServer({ root, port, log: true });
  } catch (e) {
    console.error(`serve-page: cannot listen on 127.0.0.1:${port} (${e.code ?? e.message}); PORT=... picks another`);
    process.exit(1);
  }
  console.log(`serve-page: http://127.0.0.1:${port}/ serves ${resolve(root)} (Ctrl-C ends)`);
}
