/*
 * Drives one easy handle, prepared by the caller, through a private multi handle, alternating
 * libcurl polling with Qt event processing until the transfer ends, then answers that transfer's
 * own result code.
 */
#include "CurlTransfer.h"

#include <QCoreApplication>

namespace zemlo {

CURLcode PerformOnEventLoop(CURL* easy)
{
    CURLM* multi = curl_multi_init();
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    curl_multi_add_handle(multi, easy);
    int running = 1;
    while (running) {
        if (curl_multi_perform(multi, &running) != CURLM_OK || !running)
            break;
        // Waits at most 20 ms for socket activity, then lets Qt process pending events for up to
        // 20 ms, so windows keep repainting during a slow transfer.
        curl_multi_poll(multi, nullptr, 0, 20, nullptr);
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Stays CURLE_FAILED_INIT when the loop stopped on a multi error before any completion message
    // arrived.
    CURLcode result = CURLE_FAILED_INIT;
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left))
        if (m->msg == CURLMSG_DONE)
            result = m->data.result;
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
    return result;
}

} // namespace zemlo
