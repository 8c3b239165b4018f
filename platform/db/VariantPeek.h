#pragma once
// What a QVariant holds, asked in place. Qt's isValid, isNull, typeId and metaType are calls
// into the library, and the in-memory tables and fields ask them of every value they compare,
// convert or show: a tax file's run asked them millions of times.
#include <QMetaType>
#include <QVariant>

namespace vk::db::peek {

// No value: an invalid variant, one made null, or a null pointer (as QVariant::isNull answers).
inline bool isNull(const QVariant& v)
{
    const QVariant::Private& d = v.data_ptr();
    const QtPrivate::QMetaTypeInterface* t = d.typeInterface();
    if (d.is_null || !t) return true;
    if (t->flags & QMetaType::IsPointer) return *static_cast<void* const*>(d.storage()) == nullptr;
    return false;
}

// The type's id, 0 (unknown) for an invalid variant, as QVariant::typeId answers.
inline int typeId(const QVariant& v)
{
    return v.data_ptr().typeId();
}

// The value a variant holds when it is of that type, read in place; nullptr otherwise.
template <typename T>
const T* held(const QVariant& v)
{
    const QVariant::Private& d = v.data_ptr();
    return d.typeInterface() == QMetaType::fromType<T>().iface() ? static_cast<const T*>(d.storage()) : nullptr;
}

} // namespace vk::db::peek
