#pragma once
// The cards of a run (tarvo-batch --pdf, the window's batch dialog): one document per plot,
// the window's own printed recommendation from the plot's 35 fields after the run, its
// report and what the run recommended, dated today, with the plot's sample (column A under
// its heading, "样品编号：S-001") in its header, in one PDF file. Each card counts its own
// pages, as it is handed out alone. The file is written like the output, its temporary
// file named as the run's (batch/output.h).

#include "batch/batch.h"

#include <QString>

#include <atomic>

// The callback that writes the cards to path. With cancel set meanwhile, it stops before
// the next card and writes nothing.
卡片回调 卡片写者(const QString& path, const std::atomic<bool>* cancel = nullptr);
