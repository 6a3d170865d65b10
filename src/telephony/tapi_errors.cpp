#include "telephony/tapi_errors.h"

#include <QHash>

namespace kovaro::telephony {
namespace {

// The names of the line error codes 1 .. 0x56 in code order; an empty entry is a code the
// telephony constants skip, which the table fills with a text of its own.
const char* const lineErrorNames[] = {
    "ALLOCATED ", "BADDEVICEID", "BEARERMODEUNAVAIL", nullptr, "CALLUNAVAIL", "COMPLETIONOVERRUN",
    "CONFERENCEFULL", "DIALBILLING", "DIALDIALTONE", "DIALPROMPT", "DIALQUIET", "INCOMPATIBLEAPIVERSION",
    "INCOMPATIBLEEXTVERSION", "INIFILECORRUPT", "INUSE", "INVALADDRESS", "INVALADDRESSID", "INVALADDRESSMODE",
    "INVALADDRESSSTATE", "INVALAPPHANDLE", "INVALAPPNAME", "INVALBEARERMODE", "INVALCALLCOMPLMODE",
    "INVALCALLHANDLE", "INVALCALLPARAMS", "INVALCALLPRIVILEGE", "INVALCALLSELECT", "INVALCALLSTATE",
    "INVALCALLSTATELIST", "INVALCARD", "INVALCOMPLETIONID", "INVALCONFCALLHANDLE", "INVALCONSULTCALLHANDLE",
    "INVALCOUNTRYCODE", "INVALDEVICECLASS", "INVALDEVICEHANDLE", "INVALDIALPARAMS", "INVALDIGITLIST",
    "INVALDIGITMODE ", "INVALDIGITS", "INVALEXTVERSION", "INVALGROUPID", "INVALLINEHANDLE", "INVALLINESTATE",
    "INVALLOCATION ", "INVALMEDIALIST", "INVALMEDIAMODE", "INVALMESSAGEID", nullptr, "INVALPARAM ", "INVALPARKID",
    "INVALPARKMODE", "INVALPOINTER", "INVALPRIVSELECT", "INVALRATE", "INVALREQUESTMODE", "INVALTERMINALID",
    "INVALTERMINALMODE", "INVALTIMEOUT", "INVALTONE", "INVALTONELIST", "INVALTONEMODE ", "INVALTRANSFERMODE",
    "LINEMAPPERFAILED", "NOCONFERENCE", "NODEVICE", "NODRIVER", "NOMEM", "NOREQUEST", "NOTOWNER", "NOTREGISTERED",
    "OPERATIONFAILED", "OPERATIONUNAVAIL", "RATEUNAVAIL", "RESOURCEUNAVAIL", "REQUESTOVERRUN", "STRUCTURETOOSMALL",
    "TARGETNOTFOUND", "TARGETSELF", "UNINITIALIZED", "USERUSERINFOTOOBIG", "REINIT", "ADDRESSBLOCKED",
    "BILLINGREJECTED", "INVALFEATURE", "NOMULTIPLEINSTANCE",
};

// The phone strings 1001 .. 1034 as the table has always numbered them: without a gap, although the
// constants skip 0x9000001E, so from 1030 on a string names the constant one above its number.
const char* const phoneErrorNames[] = {
    "ALLOCATED", "BADDEVICEID", "INCOMPATIBLEAPIVERSION", "INCOMPATIBLEEXTVERSION", "INIFILECORRUPT", "INUSE",
    "INVALAPPHANDLE", "INVALAPPNAME", "INVALBUTTONLAMPID", "INVALBUTTONMODE", "INVALBUTTONSTATE", "INVALDATAID",
    "INVALDEVICECLASS", "INVALEXTVERSION", "INVALHOOKSWITCHDEV", "INVALHOOKSWITCHMODE", "INVALLAMPMODE",
    "INVALPARAM", "INVALPHONEHANDLE", "INVALPHONESTATE", "INVALPOINTER", "INVALPRIVILEGE", "INVALRINGMODE",
    "NODEVICE", "NODRIVER", "NOMEM", "NOTOWNER", "OPERATIONFAILED", "OPERATIONUNAVAIL", "RESOURCEUNAVAIL",
    "REQUESTOVERRUN", "STRUCTURETOOSMALL", "UNINITIALIZED", "REINIT",
};

QHash<int, QString> buildTable()
{
    QHash<int, QString> t;
    t.insert(100, QStringLiteral("Line Error"));
    int n = 1;
    for (const char* name : lineErrorNames) {
        if (name)
            t.insert(100 + n, QStringLiteral("LINEERR_") + QString::fromLatin1(name));
        ++n;
    }
    t.insert(104, QStringLiteral("Line Error $80000004"));
    t.insert(149, QStringLiteral("$80000031"));
    t.insert(1000, QStringLiteral("??"));
    n = 1;
    for (const char* name : phoneErrorNames)
        t.insert(1000 + n++, QStringLiteral("PHONEERR_") + QString::fromLatin1(name));
    t.insert(1035, QStringLiteral("PHONEERR_"));
    t.insert(2001, QStringLiteral("TAPIERR_BADDEVICEID"));
    t.insert(2002, QStringLiteral("TAPIERR_NOTACTIVE"));
    return t;
}

// The string number of a code with its family's base removed, or -1 when it lies outside the table.
int stringNumber(int base, quint32 n)
{
    return n <= 0xFFFF ? base + int(n) : -1;
}

} // namespace

QString TAPIErrorString(int number)
{
    static const QHash<int, QString> table = buildTable();
    return table.value(number);
}

QString LineErrorText(quint32 code)
{
    return TAPIErrorString(stringNumber(100, code - 0x80000000u));
}

QString PhoneErrorText(quint32 code)
{
    return TAPIErrorString(stringNumber(1000, code - 0x90000000u));
}

QString TAPIErrorText(quint32 code)
{
    return TAPIErrorString(stringNumber(2000, code));
}

void RaiseLineError(quint32 code)
{
    throw ELineError(LineErrorText(code), code);
}

void RaisePhoneError(quint32 code)
{
    throw EPhoneError(PhoneErrorText(code), code);
}

void RaiseTAPIError(quint32 code)
{
    throw ETAPIError(TAPIErrorText(code), code);
}

} // namespace kovaro::telephony
