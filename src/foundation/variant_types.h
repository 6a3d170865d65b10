#pragma once

#include <QVariant>

namespace kovaro {

/// True for every integer type a model cell may hold (the database layer reads all of them as 64-bit).
[[nodiscard]] inline bool isIntegralVariant(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace kovaro
