#pragma once
// A form with a running line service, one line device, a line opened as owner, its address and the
// three call components the host form uses.

#include "tapi_test_support.h"

#include "telephony/tapi_lines.h"
#include "telephony/tapi_services.h"
#include "telephony/tapi_tones.h"

namespace kovaro::telephony::test {

class LineFixture : public SimulatedProviderTest
{
protected:
    void SetUp() override
    {
        SimulatedProviderTest::SetUp();
        TTAPIMgr::Instance().AddForm(form.get());
        service = new TTAPILineService(form.get());
        device = new TTAPILineDevice(form.get());
        line = new TTAPILine(form.get());
        line->setObjectName(QStringLiteral("Leitung"));
        address = new TTAPIAddress(form.get());
        inbound = new TTAPICall(form.get());
        outbound = new TTAPICall(form.get());
        monitor = new TTAPICall(form.get());
        digits = new TTAPIDigits(form.get());
        tones = new TTAPITones(form.get());
        inbound->SetDigits(digits);
        inbound->SetTones(tones);
        address->SetLine(line);
        address->InboundCall = inbound;
        address->OutboundCall = outbound;
        address->MonitorCall = monitor;
    }
    /// Starts the service in a notification mode and opens the line with a privilege.
    void open(TLineCallPrivilege privilege = {cpOwner}, TLineInitializeExOption mode = ieoUseHiddenWindow)
    {
        service->SetInitOptions(mode);
        service->SetActive(true);
        device->SetService(service);
        line->SetDevice(device);
        line->CallPrivilege = privilege;
        line->SetActive(true);
    }
    /// Lets the queued messages of the simulation arrive.
    static void settle()
    {
        for (int k = 0; k < 5; ++k)
            QCoreApplication::processEvents();
    }
    QList<SimulatedRequest> requestsOf(const QString& function) const
    {
        QList<SimulatedRequest> found;
        for (const SimulatedRequest& r : sim->Requests()) {
            if (r.function == function)
                found.append(r);
        }
        return found;
    }

    TTAPILineService* service = nullptr;
    TTAPILineDevice* device = nullptr;
    TTAPILine* line = nullptr;
    TTAPIAddress* address = nullptr;
    TTAPICall *inbound = nullptr, *outbound = nullptr, *monitor = nullptr;
    TTAPIDigits* digits = nullptr;
    TTAPITones* tones = nullptr;
};

} // namespace kovaro::telephony::test
