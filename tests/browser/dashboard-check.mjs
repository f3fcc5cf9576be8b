// Starts chroma-services on free loopback ports with a new data folder, feeds it events and a
// report, and checks in headless Chromium what the dashboard shows: newest first, a filter, the
// parameter search, paging, an event that arrives without a reload, escaping, the export and the
// device view. Exit 0: passed; 1: failed; 77: no Chromium or playwright-core here (skipped).
//   node tests/browser/dashboard-check.mjs [--services build/bin/chroma-services] [--shots DIR]
import { spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 && process.argv[i + 1] ? process.argv[i + 1] : fallback;
};
const servicesBin = path.resolve(arg('--services', path.join(here, '../../build/bin/chroma-services')));
const shots = arg('--shots', '');
const chromiumPath = arg('--chromium', '/usr/bin/chromium');

let chromium;
try {
  ({ chromium } = await import('playwright-core'));
} catch {
  console.log('SKIP: playwright-core is not installed (cd tests/browser && npm install)');
  process.exit(77);
}
if (!fs.existsSync(chromiumPath)) {
  console.log(`SKIP: no Chromium at ${chromiumPath}`);
  process.exit(77);
}

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

const temp = fs.mkdtempSync(path.join(os.tmpdir(), 'dashboard-check-'));
const services = spawn(servicesBin, ['--port', '0', '--data-dir', path.join(temp, 'data')], {
  stdio: ['ignore', 'pipe', 'inherit'],
});
const ports = await new Promise((resolve, reject) => {
  services.on('exit', (code) => reject(new Error(`chroma-services ended with ${code}`)));
  readline.createInterface({ input: services.stdout }).once('line', (line) => resolve(JSON.parse(line)));
});
const base = `http://127.0.0.1:${ports.http}`;

async function collect(service, device, events) {
  const res = await fetch(`${base}/collect/${service}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ device, events: events.map((e) => ({ service, ...e })) }),
  });
  if (!res.ok) throw new Error(`collect: ${res.status} ${await res.text()}`);
}

// The report key and vector of the profile beside the program.
function postReport(report) {
  const profile = JSON.parse(fs.readFileSync(path.join(path.dirname(servicesBin), 'config', 'dev.json'), 'utf8'));
  const iv = Buffer.from(profile.report.vector, 'hex');
  const cipher = crypto.createCipheriv('aes-128-cbc', Buffer.from(profile.report.key), iv);
  const body = Buffer.concat([cipher.update(JSON.stringify(report)), cipher.final()]).toString('base64');
  return new Promise((resolve, reject) => {
    // The certificate is the service's own, made for this data folder; loopback only.
    const req = https.request(
      { host: '127.0.0.1', port: ports.https, path: '/v1/encEvent', method: 'POST', rejectUnauthorized: false,
        headers: { 'Content-Type': 'text/plain', 'Content-Length': Buffer.byteLength(body) } },
      (res) => { res.resume(); res.on('end', () => (res.statusCode === 200 ? resolve() : reject(new Error(`report ${res.statusCode}`)))); });
    req.on('error', reject);
    req.end(body);
  });
}

let context;
try {
  const levels = [];
  for (let i = 0; i < 30; ++i) levels.push({ name: 'level_start', parameters: { level: i }, sequence: i });
  await collect('game-analytics', 'device-A', levels);
  await collect('game-analytics', 'device-A', [
    { name: 'level_end', parameters: { level: 7, note: '=HYPERLINK("http://x")', long: 'x'.repeat(400) }, sequence: 30 },
  ]);
  await collect('app-analytics', 'device-B', [
    { name: 'session_start', parameters: { source: 'menu' }, sequence: 0 },
    { name: '<img src=x onerror=window.pwned=1>', parameters: { text: '<b>bold</b>' }, sequence: 1 },
  ]);
  await fetch(`${base}/api/push`, { method: 'POST', headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ device: 'device-A', title: 'Come back', body: 'A new level waits' }) });
  await postReport({ eventValidationId: 'v-1', userKeyId: 'user-7', deviceKeyId: 'device-A', offerKeyId: 'offer-1',
    eventType: 'purchase', eventValue: 1, revenue: 2.5, extraValue: '', country: 'DE', adSource: '', adType: '',
    adUnitId: '', currency: 'EUR', platform: 'Android', eventSource: 'plumo', isTest: false, isVpn: false, isCheat: false });

  const profileDir = fs.mkdtempSync(path.join(temp, 'chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  context = await chromium.launchPersistentContext(profileDir, { executablePath: chromiumPath, headless: true, args,
    viewport: { width: 1400, height: 1000 } });
  const page = context.pages()[0] || (await context.newPage());
  const outside = [];
  page.on('request', (r) => { if (!new URL(r.url()).hostname.startsWith('127.')) outside.push(r.url()); });
  await page.goto(`${base}/`);
  await page.waitForSelector('#events-status.good');

  const column = (n) => page.$$eval(`#events-table tr:not(:first-child) td:nth-child(${n})`, (tds) => tds.map((t) => t.textContent));
  const ids = (await column(1)).map(Number);
  check(ids.length === 33 && ids.every((id, i) => i === 0 || id < ids[i - 1]), `newest first, all 33 events (${ids.length})`);
  check(!(await page.evaluate(() => window.pwned)) && (await page.$$('#events-table img')).length === 0,
    'an event name with markup shows as text');
  if (shots) await page.screenshot({ path: path.join(shots, 'dashboard-all.png'), fullPage: true });

  await page.selectOption('#filters select[name=service]', 'app-analytics');
  await page.click('#filters button[type=submit]');
  await page.waitForFunction(() => document.querySelectorAll('#events-table tr').length === 3);
  const serviceColumn = await column(3);
  check(serviceColumn.length === 2 && serviceColumn.every((s) => s === 'app-analytics'), 'the service filter shows its 2 events');

  // An event that arrives now shows without a reload.
  await collect('app-analytics', 'device-B', [{ name: 'shop_open', parameters: {}, sequence: 2 }]);
  await page.waitForFunction(() => document.querySelector('#events-table td:nth-child(6)')?.textContent === 'shop_open',
    null, { timeout: 15000 });
  check(true, 'a new event arrives without a reload');

  await page.selectOption('#filters select[name=service]', '');
  await page.fill('#filters input[name=q]', 'hyperlink');
  await page.click('#filters button[type=submit]');
  await page.waitForFunction(() => document.querySelectorAll('#events-table tr').length === 2);
  check((await column(6))[0] === 'level_end', 'the parameter search finds the one event');
  const wrapped = await page.$eval('#events-table tr:nth-child(2) td:nth-child(7)', (td) => ({
    cell: td.getBoundingClientRect().right, page: document.documentElement.clientWidth, h: td.offsetHeight }));
  check(wrapped.cell <= wrapped.page && wrapped.h > 30, 'long parameters wrap inside the page');

  const csvHref = await page.getAttribute('#export-csv', 'href');
  const csv = await page.evaluate(async (href) => (await fetch(href)).text(), csvHref);
  const lines = csv.trim().split('\r\n');
  check(lines.length === 2 && lines[1].includes('level_end'), 'CSV export holds what the filter shows');
  const json = await page.evaluate(async (href) => (await fetch(href.replace('format=csv', 'format=json'))).json(), csvHref);
  check(json.length === 1 && json[0].parameters.note === '=HYPERLINK("http://x")', 'JSON export holds what the filter shows');
  if (shots) await page.screenshot({ path: path.join(shots, 'dashboard-search.png'), fullPage: true });

  await page.click('#filters button[type=button]');  // clear
  await page.selectOption('#filters select[name=limit]', '25');
  await page.fill('#filters input[name=device]', 'device-A');
  await page.click('#filters button[type=submit]');
  await page.waitForFunction(() => document.querySelectorAll('#events-table tr').length === 26);
  await page.click('#older');
  await page.waitForFunction(() => document.querySelector('#events-status').textContent.startsWith('page 2'));
  const second = (await column(1)).map(Number);
  check(second.length === 6 && (await page.isDisabled('#older')), 'page 2 holds the last 6 of device-A\'s 31 events');
  await page.click('#newer');
  await page.waitForFunction(() => document.querySelector('#events-status').textContent.startsWith('page 1'));

  await page.click('#reports-table a.dev');
  await page.waitForSelector('#device-parts h3');
  const deviceText = await page.textContent('#device-parts');
  check(deviceText.includes('user-7') && deviceText.includes('Come back') && deviceText.includes('Events (31'),
    'the device view shows its identity, reports, events and push messages');
  await page.waitForFunction(() => Number(document.getElementById('chart-revenue').dataset.total) === 2.5);
  check(true, 'the revenue chart sums the reported revenue');
  if (shots) await page.screenshot({ path: path.join(shots, 'dashboard-device.png'), fullPage: true });
  check(outside.length === 0, `nothing fetched from outside loopback (${outside.join(' ')})`);
} catch (e) {
  failures.push(String(e.stack || e));
  console.log(`FAIL ${e.stack || e}`);
} finally {
  if (context) await context.close();
  services.kill('SIGTERM');
  await new Promise((r) => (services.exitCode !== null ? r() : services.once('exit', r)));
  fs.rmSync(temp, { recursive: true, force: true });
}
console.log(failures.length ? `${failures.length} check(s) failed` : 'dashboard: all checks passed');
process.exit(failures.length ? 1 : 0);
