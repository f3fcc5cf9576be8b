#pragma once
// The dashboard page and the publisher's two pages, rendered on the server. Every text that
// came from outside is escaped; the page's script only reads and writes through /api/.

#include <string>
#include <vector>

#include "Store.h"

namespace services {

struct DashboardView {
    int httpPort = 0, httpsPort = 0, ntpPort = 0;
    std::string dataDir, pin;
    std::vector<ReportRow> reports;  // newest first
    std::vector<EventRow> events;    // arrival order
    std::vector<std::pair<std::string, std::string>> documents;
    std::vector<std::pair<std::string, std::string>> settings;
};

std::string HtmlEscape(const std::string& text);
std::string DashboardPage(const DashboardView& view);
std::string PolicyPage(const std::string& title, const std::string& body);

}  // namespace services
