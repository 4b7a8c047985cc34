#include "ResultPrintHooks.h"

namespace zemlo::results {

void ConnectPrinting(ResultScreenHooks& hooks, const std::shared_ptr<ResultPrinting>& printing)
{
    hooks.printReport = [printing](qint64 bookingId, const QList<qint64>& tests) {
        return printing->Print(bookingId, tests);
    };
    hooks.printSaved = [printing](qint64 bookingId, const QList<qint64>& tests) {
        return printing->AfterSave(bookingId, tests);
    };
    hooks.printGroup = [printing](qint64 bookingId, qint64 groupId) {
        return printing->PrintGroup(bookingId, groupId);
    };
    hooks.specialReport = [printing](qint64 bookingId, qint64 groupId) {
        return printing->SpecialReport(bookingId, groupId);
    };
    hooks.printPictures = [printing](qint64 bookingId) {
        return printing->PrintWithPictures(bookingId);
    };
    hooks.exportReport = [printing](qint64 bookingId) { printing->Export(bookingId); };
    // The histogram report: "&Histogram [F11]" and the first step of a
    // print. The printing object owns this function: it holds no share.
    ResultPrinting* p = printing.get();
    printing->histogramReport = [p](qint64 bookingId) { return p->HistogramReport(bookingId); };
    hooks.histogram = [printing](qint64 bookingId) { printing->HistogramReport(bookingId); };
}

} // namespace zemlo::results
