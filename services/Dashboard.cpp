/*
 * Builds the HTML pages of the service as strings: the dashboard and a plain policy page. The
 * dashboard is one document with its style and script inline, filled once from a DashboardView.
 * After loading, the script polls the JSON API every two seconds and replaces the report and event
 * tables, so the rows written here are only the first picture. The element ids, form field names
 * and data attributes in the markup are what the script looks up, so both sides have to change
 * together. Text from the view goes through HtmlEscape before it enters the markup.
 */
#include "Dashboard.h"

#include <ctime>
#include <sstream>

namespace services {

namespace {

// Formats milliseconds since the Unix epoch as UTC text, so 1500 gives "1970-01-01 00:00:01.500".
// The script's utc() yields the same form, which keeps times looking alike when polling replaces
// the table.
std::string Time(std::int64_t ms) {
    // The division drops the milliseconds; they are added again below from the remainder, because
    // strftime has no field for them.
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    // gmtime_r fills the caller's tm rather than a shared static one, so concurrent calls do not
    // overwrite each other's result. It also ignores the local time zone, as the "(UTC)" headings
    // require.
    gmtime_r(&seconds, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03d", static_cast<int>(ms % 1000));
    return std::string(text) + millis;
}

std::string Number(double v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

// Returns a whole table cell, not just its text, so callers must not wrap it in another one. The
// "on" class is what kStyle paints red and bold.
std::string Flag(bool on) { return on ? "<td class=\"on\">true</td>" : "<td>false</td>"; }

// Sent unescaped inside the style element, so the text must not contain that element's closing
// tag. The CSS delimiter of the raw string lets quotes and parentheses stand as they are.
constexpr const char* kStyle = R"CSS(
body{font:14px/1.4 "DejaVu Sans",sans-serif;margin:0;background:#f4f4f7;color:#222}
header{background:#2b2d42;color:#fff;padding:12px 20px}header h1{margin:0;font-size:20px}
header p{margin:4px 0 0;font-size:12px;color:#c8c8d8;word-break:break-all}
main{padding:8px 20px 40px}section{background:#fff;border-radius:6px;margin:14px 0;padding:10px 14px;
box-shadow:0 1px 3px rgba(0,0,0,.12)}h2{font-size:16px;margin:4px 0 8px}
table{border-collapse:collapse;width:100%;font-size:12px}th,td{text-align:left;padding:3px 6px;border-bottom:1px solid #e4e4ea;
vertical-align:top}th{background:#ececf2}td.on{color:#b00020;font-weight:bold}tr.rejected{background:#fff0f0}
code,textarea,pre{font:12px "DejaVu Sans Mono",monospace}pre{margin:0;white-space:pre-wrap;word-break:break-all}
textarea{width:100%;box-sizing:border-box;min-height:70px}.doc{margin-bottom:10px}.doc label{font-weight:bold}
.msg{font-size:12px;margin-left:8px}.msg.bad{color:#b00020}.msg.good{color:#1b7a1b}.empty{color:#888}
input[type=text],input[type=number]{width:220px}.row{margin:4px 0}.row label{display:inline-block;width:190px}
table.list{table-layout:fixed}td.wrap,td.wrap code{white-space:pre-wrap;overflow-wrap:anywhere;word-break:break-word}
#filters label{margin-right:10px;font-size:12px}#filters input{width:150px}#filters input[type=datetime-local]{width:190px}
.bar{margin:6px 0;font-size:12px}.bar button,.bar a{margin-right:6px}a.dev{cursor:pointer;color:#1d4ed8}
.charts{display:flex;gap:14px;flex-wrap:wrap}.charts figure{margin:0}.charts figcaption{font-size:12px;color:#555}
canvas{background:#fafafe;border:1px solid #e4e4ea}#device[hidden]{display:none}
)CSS";

// Saves through the API and says what the server answered; never evaluates what it receives.
constexpr const char* kScript = R"JS(
function say(el, text, good) { el.textContent = text; el.className = 'msg ' + (good ? 'good' : 'bad'); }
async function send(method, url, body, msg) {
  try {
    const res = await fetch(url, {method: method, headers: {'Content-Type': 'application/json'}, body: body});
    const text = await res.text();
    let answer = text;
    try { answer = JSON.parse(text); } catch (e) {}
    if (res.ok) say(msg, 'saved', true); else say(msg, (answer && answer.error) || text, false);
    return res.ok;
  } catch (e) { say(msg, String(e), false); return false; }
}
function saveDocument(button) {
  const box = button.closest('.doc');
  const text = box.querySelector('textarea').value;
  const msg = box.querySelector('.msg');
  if (text.trim() !== '') {
    try { JSON.parse(text); } catch (e) { say(msg, 'not stored: ' + e.message, false); return; }
  }
  send('PUT', '/api/documents/' + encodeURIComponent(box.dataset.name), text, msg);
}
function saveSettings() {
  const out = {};
  document.querySelectorAll('#settings input').forEach(function (input) {
    out[input.name] = input.type === 'number' ? Number(input.value) : input.value;
  });
  send('PUT', '/api/settings', JSON.stringify(out), document.getElementById('settings-msg'));
}
// The event list, its paging, charts and the device view. Everything shown is put in as text.
const live = {cursors: [], device: ''};
function cell(row, text, cls) {
  const td = document.createElement('td');
  td.textContent = text == null ? '' : String(text);
  if (cls) td.className = cls;
  row.appendChild(td);
  return td;
}
function utc(ms) { return new Date(ms).toISOString().replace('T', ' ').replace('Z', ''); }
function deviceLink(td, id) {
  if (!id) return;
  td.textContent = '';
  const a = document.createElement('a');
  a.className = 'dev'; a.textContent = id; a.onclick = function () { showDevice(id); };
  td.appendChild(a);
}
function table(headers, rows, fill) {
  const t = document.createElement('table');
  t.className = 'list';
  const head = t.insertRow();
  headers.forEach(function (h) { const th = document.createElement('th'); th.textContent = h; head.appendChild(th); });
  rows.forEach(function (r) { fill(t.insertRow(), r); });
  return t;
}
function eventRow(tr, e) {
  cell(tr, e.id); cell(tr, utc(e.receivedMs)); cell(tr, e.service); deviceLink(cell(tr, e.device), e.device);
  cell(tr, e.sequence); cell(tr, e.name); cell(tr, JSON.stringify(e.parameters), 'wrap');
}
const eventHeaders = ['#', 'received (UTC)', 'service', 'device', 'sequence', 'name', 'parameters'];
function reportRow(tr, r) {
  if (!r.accepted) tr.className = 'rejected';
  cell(tr, r.id); cell(tr, utc(r.receivedMs)); cell(tr, r.accepted ? 'accepted' : 'rejected'); cell(tr, r.eventType);
  cell(tr, r.accepted ? r.eventValue : ''); cell(tr, r.accepted ? r.revenue : ''); cell(tr, r.userKeyId);
  deviceLink(cell(tr, r.deviceKeyId), r.deviceKeyId); cell(tr, r.country);
  cell(tr, r.isVpn, r.isVpn ? 'on' : ''); cell(tr, r.isCheat, r.isCheat ? 'on' : '');
  cell(tr, r.accepted ? JSON.stringify(r.report) : r.reason, 'wrap');
}
const reportHeaders = ['#', 'received (UTC)', 'status', 'eventType', 'eventValue', 'revenue', 'userKeyId', 'deviceKeyId',
                       'country', 'isVpn', 'isCheat', 'report'];
function filterQuery() {
  const f = document.getElementById('filters'), q = new URLSearchParams();
  ['service', 'device', 'name', 'q'].forEach(function (k) { if (f[k].value !== '') q.set(k, f[k].value); });
  ['from', 'to'].forEach(function (k) {
    if (f[k].value === '') return;
    const ms = Date.parse(f[k].value + 'Z');
    if (!isNaN(ms)) q.set(k, String(k === 'to' ? ms + 59999 : ms));
  });
  return q;
}
async function getJson(url) {
  const res = await fetch(url);
  const answer = await res.json();
  if (!res.ok) throw new Error(answer.error || res.statusText);
  return answer;
}
async function loadEvents() {
  const q = filterQuery();
  q.set('limit', document.getElementById('filters').limit.value);
  if (live.cursors.length) q.set('before', String(live.cursors[live.cursors.length - 1]));
  const status = document.getElementById('events-status');
  try {
    const page = await getJson('/api/events/find?' + q);
    const box = document.getElementById('events-table');
    box.replaceChildren(page.events.length ? table(eventHeaders, page.events, eventRow) : empty('No events match.'));
    live.last = page.events.length ? page.events[page.events.length - 1].id : null;
    document.getElementById('older').disabled = !page.more;
    document.getElementById('newer').disabled = live.cursors.length === 0;
    status.textContent = 'page ' + (live.cursors.length + 1) + ' · ' + page.events.length + ' shown' +
      (live.cursors.length ? '' : ' · live, updated ' + new Date().toLocaleTimeString());
    status.className = 'msg good';
  } catch (e) { say(status, String(e.message || e), false); }
  exportLinks(q);
}
function exportLinks(q) {
  q.delete('limit'); q.delete('before');
  ['csv', 'json'].forEach(function (fmt) {
    q.set('format', fmt);
    document.getElementById('export-' + fmt).href = '/api/events/export?' + q;
  });
}
function empty(text) { const p = document.createElement('p'); p.className = 'empty'; p.textContent = text; return p; }
function applyFilters() { live.cursors = []; loadEvents(); loadStats(); return false; }
function clearFilters() { document.getElementById('filters').reset(); return applyFilters(); }
function older() { if (live.last != null) { live.cursors.push(live.last); loadEvents(); } }
function newer() { live.cursors.pop(); loadEvents(); }
async function loadReports() {
  try {
    const reports = await getJson('/api/reports?limit=50');
    document.getElementById('reports-table').replaceChildren(
      reports.length ? table(reportHeaders, reports, reportRow) : empty('No reports yet.'));
  } catch (e) {}
}
function chart(id, series, sinceMinute, color) {
  const c = document.getElementById(id), g = c.getContext('2d'), w = c.width, h = c.height, pad = 18;
  g.clearRect(0, 0, w, h);
  const values = new Array(60).fill(0);
  series.forEach(function (p) { const i = p[0] - sinceMinute; if (i >= 0 && i < 60) values[i] = p[1]; });
  const top = Math.max.apply(null, values.concat([1]));
  g.fillStyle = '#555'; g.font = '10px sans-serif';
  g.fillText(String(Math.round(top * 100) / 100), 2, 10); g.fillText('-60 min', 2, h - 4);
  g.fillText('now', w - 22, h - 4);
  g.fillStyle = color;
  const bw = (w - 2 * pad) / 60;
  values.forEach(function (v, i) {
    const bh = (h - 2 * pad) * v / top;
    if (v > 0) g.fillRect(pad + i * bw, h - pad - bh, Math.max(1, bw - 1), bh);
  });
  c.dataset.total = String(values.reduce(function (a, b) { return a + b; }, 0));
}
async function loadStats() {
  try {
    const s = await getJson('/api/stats?' + filterQuery());
    chart('chart-events', s.events, s.sinceMinute, '#3b5bdb');
    chart('chart-revenue', s.revenue, s.sinceMinute, '#2b8a3e');
  } catch (e) {}
}
async function showDevice(id) {
  live.device = id;
  const box = document.getElementById('device');
  box.hidden = false;
  document.getElementById('device-id').textContent = id;
  try {
    const d = await getJson('/api/device?id=' + encodeURIComponent(id));
    const parts = document.getElementById('device-parts');
    const heading = function (text) { const h = document.createElement('h3'); h.textContent = text; return h; };
    parts.replaceChildren(
      heading('Companion identity'),
      d.identities.length ? table(['userKeyId', 'deviceKeyId'], d.identities, function (tr, i) {
        cell(tr, i.userKeyId); cell(tr, i.deviceKeyId); }) : empty('No report names this device.'),
      heading('Reports (' + d.reports.length + ')'),
      d.reports.length ? table(reportHeaders, d.reports, reportRow) : empty('No reports.'),
      heading('Events (' + d.events.length + ', newest first)'),
      d.events.length ? table(eventHeaders, d.events, eventRow) : empty('No events.'),
      heading('Push messages (' + d.push.length + ')'),
      d.push.length ? table(['#', 'sent (UTC)', 'title', 'body', 'data'], d.push, function (tr, p) {
        cell(tr, p.id); cell(tr, utc(p.sentMs)); cell(tr, p.title); cell(tr, p.body, 'wrap');
        cell(tr, JSON.stringify(p.data), 'wrap'); }) : empty('No push messages.'));
  } catch (e) { say(document.getElementById('device-parts'), String(e.message || e), false); }
  box.scrollIntoView();
}
function closeDevice() { live.device = ''; document.getElementById('device').hidden = true; }
// Polling, not a stream: the front closes an answer after 10 s and keeps no connection per tab;
// one small request every 2 s is cheap on loopback and survives a restarted service.
function tick() {
  if (live.cursors.length === 0) loadEvents();
  loadReports(); loadStats();
  if (live.device) showDevice(live.device);
}
window.addEventListener('load', function () { tick(); setInterval(tick, 2000); });
function sendPush() {
  const f = document.getElementById('push');
  const body = {device: f.device.value, title: f.title.value, body: f.text.value};
  send('POST', '/api/push', JSON.stringify(body), document.getElementById('push-msg'));
}
)JS";

}  // namespace

// Makes text fit for element content and for quoted attribute values, which is why both kinds of
// quote are replaced. a<"b" becomes a&lt;&quot;b&quot;. Apply it exactly once: a second pass would
// turn &lt; into &amp;lt; and the reader would see the entity. Bytes of multi-byte UTF-8
// characters match none of the cases and pass through unchanged.
std::string HtmlEscape(const std::string& text) {
    std::string out;
    // The input size is a lower bound for the output, so text without special characters needs no
    // further growth.
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// Writes the page from top to bottom into one stream. The view is only read, and nothing is
// fetched here, so its contents must be complete before the call. Empty report and event lists
// give a short notice in place of a table.
std::string DashboardPage(const DashboardView& v) {
    std::ostringstream h;
    // The header shows at most the first 40 characters of the pin, followed by its full length: a
    // pin of 64 digits appears as 40 digits, an ellipsis and "(64 hex digits)". A shorter pin is
    // shown whole, since substr stops at the end of the string.
    h << "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>chroma-services</title><style>" << kStyle
      << "</style></head><body><header><h1>chroma-services</h1><p>HTTP " << v.httpPort << " · HTTPS " << v.httpsPort
      << " · NTP " << v.ntpPort << " · data " << HtmlEscape(v.dataDir) << "</p><p>report key pin "
      << HtmlEscape(v.pin.substr(0, 40)) << "… (" << v.pin.size() << " hex digits)</p></header><main>";

    // loadReports replaces everything inside reports-table, so the heading stays outside that
    // element.
    h << "<section id=\"reports\"><h2>Reports (last 50, newest first)</h2><div id=\"reports-table\">";
    if (v.reports.empty()) {
        h << "<p class=\"empty\">No reports yet.</p>";
    } else {
        // The order of these headings must match the cells written in the loop below. The script
        // builds its own table from reportHeaders, which also has a revenue column, so that column
        // appears with the first successful poll.
        h << "<table><tr><th>#</th><th>received (UTC)</th><th>status</th><th>eventType</th><th>eventValue</th>"
             "<th>userKeyId</th><th>deviceKeyId</th><th>country</th><th>isVpn</th><th>isCheat</th><th>report</th></tr>";
        // Rows keep the order of the view, so the "newest first" in the heading depends on the
        // caller having sorted them that way. A rejected report leaves its value cell blank and
        // shows, in the last cell, the reason and the body's size, as in "reason (120 bytes)"; an
        // accepted one shows its plain text there.
        for (const auto& r : v.reports) {
            h << "<tr" << (r.accepted ? "" : " class=\"rejected\"") << "><td>" << r.id << "</td><td>" << Time(r.receivedMs)
              << "</td><td>" << (r.accepted ? "accepted" : "rejected") << "</td><td>" << HtmlEscape(r.eventType)
              << "</td><td>" << (r.accepted ? Number(r.eventValue) : "") << "</td><td>" << HtmlEscape(r.userKeyId) << "</td><td>"
              << HtmlEscape(r.deviceKeyId) << "</td><td>" << HtmlEscape(r.country) << "</td>" << Flag(r.isVpn)
              << Flag(r.isCheat) << "<td><pre>"
              << HtmlEscape(r.accepted ? r.plain : r.reason + " (" + std::to_string(r.body.size()) + " bytes)")
              << "</pre></td></tr>";
        }
        h << "</table>";
    }
    // The container is closed outside the branch, because both the notice and the table are
    // written within it.
    h << "</div></section>";

    // Starts hidden and without content. showDevice reveals it and fills device-id and
    // device-parts when a device link is clicked, and tick() refreshes it until closeDevice hides
    // it again.
    h << "<section id=\"device\" hidden><h2>Device <code id=\"device-id\"></code> <button onclick=\"closeDevice()\">close"
         "</button></h2><div id=\"device-parts\"></div></section>";

    // The field names are the keys filterQuery reads and, except for the separately handled limit,
    // passes on to the API. applyFilters returns false, which stops the browser from submitting
    // the form and reloading the page. The date fields carry no time zone, so the script appends
    // "Z" to read them as UTC, and it adds 59999 ms to the upper bound: a "to" of 12:30 includes
    // events up to 12:30:59.999. Both paging buttons start disabled, until loadEvents knows
    // whether there are older or newer pages.
    h << "<section id=\"events\"><h2>Analytics events (newest first)</h2>"
         "<form id=\"filters\" onsubmit=\"return applyFilters()\"><label>service <select name=\"service\">"
         "<option value=\"\">all</option><option>app-analytics</option><option>game-analytics</option>"
         "<option>social</option></select></label><label>device <input type=\"text\" name=\"device\"></label>"
         "<label>name <input type=\"text\" name=\"name\"></label><label>parameters contain <input type=\"text\" "
         "name=\"q\"></label><br><label>from (UTC) <input type=\"datetime-local\" name=\"from\"></label><label>to (UTC) "
         "<input type=\"datetime-local\" name=\"to\"></label><label>per page <select name=\"limit\"><option>25</option>"
         "<option selected>50</option><option>100</option><option>500</option></select></label>"
         "<button type=\"submit\">Apply</button><button type=\"button\" onclick=\"clearFilters()\">Clear</button></form>"
         "<div class=\"bar\"><button id=\"newer\" onclick=\"newer()\" disabled>&larr; newer</button>"
         "<button id=\"older\" onclick=\"older()\" disabled>older &rarr;</button>"
         "export what the filters show: <a id=\"export-csv\" href=\"/api/events/export?format=csv\">CSV</a>"
         "<a id=\"export-json\" href=\"/api/events/export?format=json\">JSON</a><span class=\"msg\" id=\"events-status\">"
         "</span></div><div class=\"charts\"><figure><canvas id=\"chart-events\" width=\"420\" height=\"110\"></canvas>"
         "<figcaption>events per minute (filtered), last hour</figcaption></figure><figure><canvas id=\"chart-revenue\" "
         "width=\"420\" height=\"110\"></canvas><figcaption>reported revenue per minute, last hour</figcaption></figure>"
         "</div><div id=\"events-table\">";
    if (v.events.empty()) {
        h << "<p class=\"empty\">No events yet.</p>";
    } else {
        // Same columns in the same order as the script's eventHeaders, so the headings do not
        // shift when a poll replaces the table.
        h << "<table class=\"list\"><tr><th>#</th><th>received (UTC)</th><th>service</th><th>device</th><th>sequence</th>"
             "<th>name</th><th>parameters</th></tr>";
        // Walks the events backwards: the view has to hold them oldest first for the page to show
        // the newest on top. This is the opposite of the reports, which are written in the order
        // given.
        for (auto e = v.events.rbegin(); e != v.events.rend(); ++e)
            h << "<tr><td>" << e->id << "</td><td>" << Time(e->receivedMs) << "</td><td>" << HtmlEscape(e->service)
              << "</td><td>" << HtmlEscape(e->device) << "</td><td>" << e->sequence << "</td><td>" << HtmlEscape(e->name)
              << "</td><td class=\"wrap\"><code>" << HtmlEscape(e->parameters) << "</code></td></tr>";
        h << "</table>";
    }
    h << "</div></section>";

    h << "<section id=\"documents\"><h2>Remote configuration documents</h2>"
         "<p class=\"empty\">Each is stored only when it is JSON; an empty text means the parameter has no value.</p>";
    // The name is written twice: as the visible label and as data-name, from which saveDocument
    // builds the address of its PUT request. The browser decodes the escaped value again, so the
    // script reads the original characters from the textarea, and a document containing markup
    // cannot end the textarea early.
    for (const auto& [name, value] : v.documents)
        h << "<div class=\"doc\" data-name=\"" << HtmlEscape(name) << "\"><label>" << HtmlEscape(name)
          << "</label><textarea spellcheck=\"false\">" << HtmlEscape(value)
          << "</textarea><button onclick=\"saveDocument(this)\">Save</button><span class=\"msg\"></span></div>";
    h << "</section>";

    h << "<section id=\"settings\"><h2>Settings</h2>";
    // Each setting comes as a name and the JSON text of its value, and the kind of input is chosen
    // from that text alone.
    for (const auto& [name, json] : v.settings) {
        // A JSON string starts with a quote; a nonempty text that starts with anything else is
        // treated as a number.
        bool number = !json.empty() && json.front() != '"';
        // Strings lose their surrounding quotes for display: "abc" with its quotes is 5 characters
        // long, so substr(1, 3) leaves abc. A number such as 8080 is used as it is.
        std::string value = number ? json : json.substr(1, json.size() - 2);
        // The input type decides more than the look: saveSettings sends number inputs as JSON
        // numbers and the others as strings, so a setting keeps its type when it is saved. The
        // name attribute becomes the key in the request body.
        h << "<div class=\"row\"><label>" << HtmlEscape(name) << "</label><input type=\"" << (number ? "number" : "text")
          << "\" name=\"" << HtmlEscape(name) << "\" value=\"" << HtmlEscape(value) << "\"></div>";
    }
    // One button saves the whole section: the script collects every input under the settings id,
    // changed or not, into a single PUT request.
    h << "<button onclick=\"saveSettings()\">Save settings</button><span class=\"msg\" id=\"settings-msg\"></span></section>";

    // The handler returns false after sendPush, so the page stays in place and the answer can
    // appear in push-msg. The field called text is sent as the "body" member of the request.
    h << "<section><h2>Push message</h2><form id=\"push\" onsubmit=\"sendPush(); return false;\">"
         "<div class=\"row\"><label>device</label><input type=\"text\" name=\"device\"></div>"
         "<div class=\"row\"><label>title</label><input type=\"text\" name=\"title\"></div>"
         "<div class=\"row\"><label>body</label><input type=\"text\" name=\"text\"></div>"
         "<button type=\"submit\">Hold for the device</button><span class=\"msg\" id=\"push-msg\"></span></form></section>";

    // The script is written as it stands, so it must not contain its element's closing tag.
    // Nothing from the view is inserted into it; it gets its data as JSON from the API and starts
    // with the window's load event.
    h << "</main><script>" << kScript << "</script></body></html>";
    return h.str();
}

// Builds a standalone page without the dashboard's style or script. Both arguments are plain text:
// markup in them is shown literally, and line breaks in the body collapse to spaces, because it
// all goes into one paragraph.
std::string PolicyPage(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + HtmlEscape(title) +
           " - Chroma Climb</title></head><body style=\"font-family:sans-serif;max-width:720px;margin:40px auto\"><h1>" +
           HtmlEscape(title) + "</h1><p>" + HtmlEscape(body) + "</p></body></html>";
}

}  // namespace services
