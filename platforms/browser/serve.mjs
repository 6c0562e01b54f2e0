// Serves the site on this machine as a web host would: each file with its
// type and length, the page, its scripts and the WebAssembly compressed
// (Brotli or gzip, as the browser asks; the pictures and sounds are
// compressed already). ./web.sh runs it; the browser tests serve through it.
//   node platforms/browser/serve.mjs SITE_DIR PORT
import { createServer } from 'node:http';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { extname, join, normalize } from 'node:path';
import { pathToFileURL } from 'node:url';
import { brotliCompressSync, gzipSync, constants } from 'node:zlib';

export const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
                       '.wasm': 'application/wasm', '.png': 'image/png', '.webp': 'image/webp',
                       '.ogg': 'audio/ogg' };
const COMPRESSED = new Set(['.html', '.js', '.mjs', '.wasm']);

// The path a request names inside the site, or null when it reaches outside.
export function sitePath(url) {
  let path;
  try {
    path = normalize(decodeURIComponent(new URL(url, 'http://x').pathname)).replace(/^\/+/, '');
  } catch {
    return null;
  }
  return path.startsWith('..') ? null : path || 'index.html';
}

// Each file's compressed forms, made once for the file as it is.
const packed = new Map();
function compressed(stat, bytes, encoding) {
  const key = `${stat.dev}:${stat.ino}:${stat.size}:${stat.mtimeMs}:${encoding}`;
  if (!packed.has(key))
    packed.set(key, encoding === 'br'
      ? brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } })
      : gzipSync(bytes, { level: 9 }));
  return packed.get(key);
}

// Sends `bytes` as the file `path`: compressed where its type is worth it and
// the request takes an encoding.
export function send(req, res, path, bytes, stat = null) {
  const type = extname(path);
  const headers = { 'Content-Type': TYPES[type] || 'application/octet-stream', 'Vary': 'Accept-Encoding' };
  const accepted = String(req.headers['accept-encoding'] || '');
  const encoding = !COMPRESSED.has(type) ? null : /\bbr\b/.test(accepted) ? 'br' : /\bgzip\b/.test(accepted) ? 'gzip' : null;
  let body = bytes;
  if (encoding) {
    body = stat ? compressed(stat, bytes, encoding)
                : encoding === 'br' ? brotliCompressSync(bytes) : gzipSync(bytes);
    headers['Content-Encoding'] = encoding;
  }
  headers['Content-Length'] = body.length;
  res.writeHead(200, headers);
  res.end(req.method === 'HEAD' ? undefined : body);
}

// The file `path` of the site at `root`, or a 404.
export function sendFile(req, res, root, path) {
  const file = path === null ? null : join(root, path);
  let stat = null;
  try {
    stat = file && statSync(file);
  } catch {
    stat = null;
  }
  if (!stat || !stat.isFile()) {
    res.writeHead(404, { 'Content-Length': 0 });
    res.end();
    return;
  }
  send(req, res, path, readFileSync(file), stat);
}

// Compresses every file worth it under `dir` once, ahead of the first request.
function compressAhead(dir, under = '') {
  for (const entry of readdirSync(join(dir, under), { withFileTypes: true })) {
    const path = join(under, entry.name);
    if (entry.isDirectory()) {
      compressAhead(dir, path);
    } else if (COMPRESSED.has(extname(path))) {
      const file = join(dir, path);
      const stat = statSync(file);
      const bytes = readFileSync(file);
      for (const encoding of ['br', 'gzip'])
        compressed(stat, bytes, encoding);
    }
  }
}

// A server of the site at `root` on 127.0.0.1 (port 0: a free one), with
// `respond(req, res, path)` asked first (true when it answered).
export function serveSite(root, port = 0, respond = () => false) {
  compressAhead(root);
  const server = createServer((req, res) => {
    const path = sitePath(req.url);
    if (!respond(req, res, path))
      sendFile(req, res, root, path);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(port, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
    }));
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [root, port] = process.argv.slice(2);
  if (!root || !port) {
    console.error('usage: node platforms/browser/serve.mjs SITE_DIR PORT');
    process.exit(2);
  }
  try {
    statSync(join(root, 'index.html'));
  } catch {
    console.error(`serve: ${join(root, 'index.html')}: missing (build the site first: ./web.sh --build-only)`);
    process.exit(1);
  }
  serveSite(root, Number(port)).then((s) => console.log(`serving ${root} at ${s.url} (Ctrl-C stops)`),
                                     (e) => { console.error(`serve: port ${port}: ${e.message}`); process.exit(1); });
}
