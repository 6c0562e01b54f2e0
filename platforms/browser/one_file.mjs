// Makes the one-file page: the site's index.html with clock.js, page.js, demo.js, its
// icon and its poster written into it, and demo.wasm and the data files
// carried as base64 in window.DEMO_FILES, so that it plays opened from disk
// (file://), where the browser fetches nothing, as well as served.
//   node platforms/browser/one_file.mjs SITE_DIR OUT.html DATA_FILE...
import { readFileSync, writeFileSync, renameSync, rmSync } from 'node:fs';
import { join, dirname, basename } from 'node:path';

const [site, out, ...dataFiles] = process.argv.slice(2);
if (!site || !out || dataFiles.length === 0) {
  console.error('usage: node platforms/browser/one_file.mjs SITE_DIR OUT.html DATA_FILE...');
  process.exit(2);
}

function read(name, encoding) {
  try {
    return readFileSync(join(site, name), encoding);
  } catch (e) {
    console.error(`one_file: ${join(site, name)}: ${e.code === 'ENOENT' ? 'missing' : e.message}`);
    process.exit(1);
  }
}

// Inside a <script> element the HTML parser ends the script at "</script"
// and changes its rules after "<!--"; no code of ours may hold either.
function inlineScript(name) {
  const code = read(name, 'utf8');
  if (/<\/script|<!--/i.test(code)) {
    console.error(`one_file: ${name} holds "</script" or "<!--" and cannot be written into a page`);
    process.exit(1);
  }
  return `<script>\n${code}\n</script>`;
}

// Keys in a fixed order, so the same files give the same page.
const files = {};
for (const name of ['demo.wasm', ...dataFiles])
  files[name] = read(name).toString('base64');

let html = read('index.html', 'utf8');
const swap = (tag, replacement) => {
  if (!html.includes(tag)) {
    console.error(`one_file: index.html lacks ${tag}`);
    process.exit(1);
  }
  html = html.replace(tag, () => replacement);
};
// The icon and the poster as data addresses; og:image keeps naming the
// poster's file, as link previews fetch it by its address. The poster's
// bytes come after the start card and its progress bar, which show first.
const dataAddress = (name, type) => `data:${type};base64,${read(name).toString('base64')}`;
swap('<link rel="icon" type="image/png" href="icon.png">',
     `<link rel="icon" type="image/png" href="${dataAddress('icon.png', 'image/png')}">`);
swap('<img id="poster" src="poster.webp" alt="" hidden>',
     `<img id="poster" src="${dataAddress('poster.webp', 'image/webp')}" alt="" hidden>`);
swap('<script src="clock.js"></script>', inlineScript('clock.js'));
swap('<script src="page.js"></script>',
     `<script>window.DEMO_FILES = ${JSON.stringify(files)};</script>\n${inlineScript('page.js')}`);
swap('<script src="demo.js" async></script>', inlineScript('demo.js'));

const temporary = join(dirname(out), `.${basename(out)}.tmp-${process.pid}`);
try {
  writeFileSync(temporary, html);
  renameSync(temporary, out);
} catch (e) {
  rmSync(temporary, { force: true });
  console.error(`one_file: ${out}: ${e.message}`);
  process.exit(1);
}
