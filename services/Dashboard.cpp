#include "Dashboard.h"

#include <ctime>
#include <sstream>

namespace services {

namespace {

std::string Time(std::int64_t ms) {
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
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

std::string Flag(bool on) { return on ? "<td class=\"on\">true</td>" : "<td>false</td>"; }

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
function sendPush() {
  const f = document.getElementById('push');
  const body = {device: f.device.value, title: f.title.value, body: f.text.value};
  send('POST', '/api/push', JSON.stringify(body), document.getElementById('push-msg'));
}
)JS";

}  // namespace

std::string HtmlEscape(const std::string& text) {
    std::string out;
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

std::string DashboardPage(const DashboardView& v) {
    std::ostringstream h;
    h << "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>chroma-services</title><style>" << kStyle
      << "</style></head><body><header><h1>chroma-services</h1><p>HTTP " << v.httpPort << " · HTTPS " << v.httpsPort
      << " · NTP " << v.ntpPort << " · data " << HtmlEscape(v.dataDir) << "</p><p>report key pin "
      << HtmlEscape(v.pin.substr(0, 40)) << "… (" << v.pin.size() << " hex digits)</p></header><main>";

    h << "<section id=\"reports\"><h2>Reports (last " << v.reports.size()
      << ", newest first) <a href=\"/\">refresh</a></h2>";
    if (v.reports.empty()) {
        h << "<p class=\"empty\">No reports yet.</p>";
    } else {
        h << "<table><tr><th>#</th><th>received (UTC)</th><th>status</th><th>eventType</th><th>eventValue</th>"
             "<th>userKeyId</th><th>deviceKeyId</th><th>country</th><th>isVpn</th><th>isCheat</th><th>report</th></tr>";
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
    h << "</section>";

    h << "<section id=\"events\"><h2>Analytics events (last " << v.events.size() << ", in arrival order)</h2>";
    if (v.events.empty()) {
        h << "<p class=\"empty\">No events yet.</p>";
    } else {
        h << "<table><tr><th>#</th><th>received (UTC)</th><th>service</th><th>device</th><th>sequence</th><th>name</th>"
             "<th>parameters</th></tr>";
        for (const auto& e : v.events)
            h << "<tr><td>" << e.id << "</td><td>" << Time(e.receivedMs) << "</td><td>" << HtmlEscape(e.service)
              << "</td><td>" << HtmlEscape(e.device) << "</td><td>" << e.sequence << "</td><td>" << HtmlEscape(e.name)
              << "</td><td><code>" << HtmlEscape(e.parameters) << "</code></td></tr>";
        h << "</table>";
    }
    h << "</section>";

    h << "<section id=\"documents\"><h2>Remote configuration documents</h2>"
         "<p class=\"empty\">Each is stored only when it is JSON; an empty text means the parameter has no value.</p>";
    for (const auto& [name, value] : v.documents)
        h << "<div class=\"doc\" data-name=\"" << HtmlEscape(name) << "\"><label>" << HtmlEscape(name)
          << "</label><textarea spellcheck=\"false\">" << HtmlEscape(value)
          << "</textarea><button onclick=\"saveDocument(this)\">Save</button><span class=\"msg\"></span></div>";
    h << "</section>";

    h << "<section id=\"settings\"><h2>Settings</h2>";
    for (const auto& [name, json] : v.settings) {
        bool number = !json.empty() && json.front() != '"';
        std::string value = number ? json : json.substr(1, json.size() - 2);
        h << "<div class=\"row\"><label>" << HtmlEscape(name) << "</label><input type=\"" << (number ? "number" : "text")
          << "\" name=\"" << HtmlEscape(name) << "\" value=\"" << HtmlEscape(value) << "\"></div>";
    }
    h << "<button onclick=\"saveSettings()\">Save settings</button><span class=\"msg\" id=\"settings-msg\"></span></section>";

    h << "<section><h2>Push message</h2><form id=\"push\" onsubmit=\"sendPush(); return false;\">"
         "<div class=\"row\"><label>device</label><input type=\"text\" name=\"device\"></div>"
         "<div class=\"row\"><label>title</label><input type=\"text\" name=\"title\"></div>"
         "<div class=\"row\"><label>body</label><input type=\"text\" name=\"text\"></div>"
         "<button type=\"submit\">Hold for the device</button><span class=\"msg\" id=\"push-msg\"></span></form></section>";

    h << "</main><script>" << kScript << "</script></body></html>";
    return h.str();
}

std::string PolicyPage(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + HtmlEscape(title) +
           " - Chroma Climb</title></head><body style=\"font-family:sans-serif;max-width:720px;margin:40px auto\"><h1>" +
           HtmlEscape(title) + "</h1><p>" + HtmlEscape(body) + "</p></body></html>";
}

}  // namespace services
