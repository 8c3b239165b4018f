#include "platform/ui/DataSetModel.h"

#include <platform/db/DbError.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>
#include <platform/db/Table.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vk::ui {

using vk::db::DataSetState;
using vk::db::FieldType;

namespace {

bool isInteger(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::Int64;
}

bool isNumber(FieldType t)
{
    return isInteger(t) || t == FieldType::Float || t == FieldType::Numeric;
}

// The kinds of field a cell edits as typed text.
bool typedInCell(FieldType t)
{
    return isNumber(t) || t == FieldType::String || t == FieldType::Memo || t == FieldType::Date;
}

} // namespace

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

DataSetModel::~DataSetModel() { detach(); }

void DataSetModel::detach()
{
    if (m_mem && m_listener)
        m_mem->removeChangeListener(m_listener);
    if (m_lifetime)
        m_lifetime->forget(m_watch);
    m_lifetime = nullptr;
    m_watch = 0;
    m_mem = nullptr;
    m_table = nullptr;
    m_query = nullptr;
    m_listener = 0;
    m_appended = false;
    m_rows.clear();
    m_queryRow = -1;
}

void DataSetModel::watch(vk::db::DataSetLifetime& lifetime)
{
    m_lifetime = &lifetime;
    m_watch = lifetime.watch([this] { dataSetDestroyed(); });
}

void DataSetModel::dataSetDestroyed()
{
    // Called from the dataset's destructor: its watcher list and listeners go with it. Only the
    // reset is announced, as clearDataSet() does: the form that owned the dataset may be half
    // destroyed, so its row handlers must not run.
    beginResetModel();
    m_lifetime = nullptr;
    m_listener = 0;
    detach();
    readStructure();
    endResetModel();
}

void DataSetModel::setDataSet(vk::db::MemTable* table)
{
    beginResetModel();
    detach();
    m_mem = table;
    if (m_mem) {
        m_listener = m_mem->addChangeListener([this](vk::db::MemTable::Change change, int row) {
            switch (change) {
            case vk::db::MemTable::Change::Reset:
                beginResetModel();
                // A posted (or closed) appended row is one of the table's rows now.
                if (m_appended && !(m_mem->Active() && m_mem->State() == DataSetState::Insert))
                    m_appended = false;
                readStructure();
                endResetModel();
                break;
            case vk::db::MemTable::Change::RowChanged:
                if (row >= 0 && row < rowCount())
                    emit dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
                break;
            case vk::db::MemTable::Change::CurrentChanged:
                dropAppended();
                emit currentRowChanged(currentRow());
                break;
            }
        });
        watch(m_mem->lifetime());
    }
    readStructure();
    endResetModel();
}

void DataSetModel::setDataSet(vk::db::Table* table)
{
    setDataSet(table ? &table->rows() : nullptr);
    m_table = table;
}

void DataSetModel::setDataSet(vk::db::Query* query)
{
    beginResetModel();
    detach();
    m_query = query;
    if (m_query)
        watch(m_query->lifetime());
    readStructure();
    endResetModel();
}

void DataSetModel::clearDataSet()
{
    beginResetModel();
    detach();
    readStructure();
    endResetModel();
}

void DataSetModel::refresh()
{
    beginResetModel();
    readStructure();
    endResetModel();
    emit currentRowChanged(currentRow());
}

void DataSetModel::readStructure()
{
    m_defs.clear();
    m_rows.clear();
    m_queryRow = -1;
    if (m_mem) {
        m_defs = m_mem->FieldDefs();
    } else if (m_query && m_query->Active()) {
        for (int i = 0; i < m_query->FieldCount(); ++i)
            m_defs.push_back(m_query->fieldDef(i));
        // Copy every row, then put the cursor back where it was.
        const int recNo = m_query->Eof() && !m_query->IsEmpty() ? m_query->RecordCount() : m_query->RecNo();
        m_query->First();
        while (!m_query->Eof()) {
            std::vector<QVariant> row;
            row.reserve(m_defs.size());
            for (int i = 0; i < int(m_defs.size()); ++i)
                row.push_back(m_query->value(i));
            m_rows.push_back(std::move(row));
            m_query->Next();
        }
        m_query->First();
        for (int i = 1; i < recNo && !m_query->Eof(); ++i)
            m_query->Next();
        m_queryRow = m_rows.empty() ? -1 : qMin(recNo, int(m_rows.size())) - 1;
    }
    if (!m_ownColumns)
        defaultColumns();
    m_columnFields.clear();
    for (const GridColumn& c : m_columns)
        m_columnFields.push_back(fieldPos(c.fieldName));
}

void DataSetModel::defaultColumns()
{
    m_columns.clear();
    for (const auto& d : m_defs)
        m_columns.push_back({d.name, d.name, false, QColor()});
}

int DataSetModel::fieldPos(const QString& name) const
{
    for (int i = 0; i < int(m_defs.size()); ++i)
        if (m_defs[size_t(i)].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QList<GridColumn> DataSetModel::columns() const { return m_columns; }

void DataSetModel::setColumns(const QList<GridColumn>& columns)
{
    beginResetModel();
    m_ownColumns = true;
    m_columns = columns;
    m_columnFields.clear();
    for (const GridColumn& c : m_columns)
        m_columnFields.push_back(fieldPos(c.fieldName));
    endResetModel();
}

void DataSetModel::clearColumns()
{
    beginResetModel();
    m_ownColumns = false;
    readStructure();
    endResetModel();
}

void DataSetModel::setColumn(int i, const GridColumn& column)
{
    if (i < 0 || i >= m_columns.size())
        return;
    m_ownColumns = true;
    m_columns[i] = column;
    m_columnFields[size_t(i)] = fieldPos(column.fieldName);
    emit headerDataChanged(Qt::Horizontal, i, i);
    if (rowCount() > 0)
        emit dataChanged(index(0, i), index(rowCount() - 1, i));
}

void DataSetModel::removeColumnAt(int i)
{
    if (i < 0 || i >= m_columns.size())
        return;
    beginRemoveColumns(QModelIndex(), i, i);
    m_ownColumns = true;
    m_columns.removeAt(i);
    m_columnFields.erase(m_columnFields.begin() + i);
    endRemoveColumns();
}

const vk::db::FieldDef* DataSetModel::fieldDef(const QString& name) const
{
    const int p = fieldPos(name);
    return p < 0 ? nullptr : &m_defs[size_t(p)];
}

QVariant DataSetModel::rawValue(int row, int pos) const
{
    if (pos < 0 || row < 0 || row >= rowCount())
        return {};
    if (bufferRow(row))
        return std::as_const(*m_mem).Fields(pos).value(); // the row being edited, as typed
    if (m_mem)
        return m_mem->valueAt(row, pos);
    return m_rows[size_t(row)][size_t(pos)];
}

void DataSetModel::setNumberFormat(const NumberFormat& format, const QHash<QString, int>& decimals)
{
    beginResetModel();
    m_numberFormat = format;
    m_decimals.clear();
    for (auto it = decimals.cbegin(); it != decimals.cend(); ++it)
        m_decimals.insert(it.key().toUpper(), it.value());
    endResetModel();
}

QString DataSetModel::shownText(int row, int pos) const
{
    const QVariant v = rawValue(row, pos);
    const vk::db::FieldDef& d = m_defs[size_t(pos)];
    if (const int digits = m_zeroFilled.value(d.name.toUpper()); digits > 0 && !v.isNull()) {
        const qint64 code = v.toLongLong();
        return code == 0 ? QString() : QStringLiteral("%1").arg(code, digits, 10, QLatin1Char('0'));
    }
    if (m_numberFormat && !v.isNull() && (d.type == FieldType::Float || d.type == FieldType::Numeric)) {
        const int decimals = m_decimals.value(d.name.toUpper(), d.type == FieldType::Numeric && d.scale > 0 ? d.scale : -1);
        if (vk::isDecimal(v))
            return formatNumber(v.value<vk::Decimal>(), decimals, *m_numberFormat);
        return formatNumber(v.toDouble(), decimals, *m_numberFormat);
    }
    return vk::db::Field::textOf(v);
}

const NumberFormat& DataSetModel::numberFormat() const
{
    static const NumberFormat standard;
    return m_numberFormat ? *m_numberFormat : standard;
}

void DataSetModel::setZeroFilled(const QString& field, int digits)
{
    beginResetModel();
    m_zeroFilled.insert(field.toUpper(), digits);
    endResetModel();
}

QVariant DataSetModel::value(int row, const QString& field) const { return rawValue(row, fieldPos(field)); }

int DataSetModel::currentRow() const
{
    if (m_mem) {
        if (appendedLive())
            return storedRowCount();
        return m_mem->Active() && !m_mem->IsEmpty() ? m_mem->currentRow() : -1;
    }
    return m_queryRow;
}

void DataSetModel::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount() || row == currentRow())
        return;
    if (m_mem) {
        // An edited grid ends the row's edit through the dataset first: a Table's row is written
        // to the database, never only into its rows in memory.
        if (m_editable && editing()) {
            try {
                leaveEdit();
            } catch (const std::exception&) {
                return; // the row stays in edit, and the cursor on it
            }
            if (row >= rowCount() || row == currentRow())
                return;
        }
        m_mem->setCurrentRow(row); // announced by the table's listener
        return;
    }
    if (m_query) {
        m_query->First();
        for (int i = 0; i < row; ++i)
            m_query->Next();
    }
    m_queryRow = row;
    emit currentRowChanged(row);
}

int DataSetModel::findPrefix(const QString& field, const QString& text) const
{
    const int pos = fieldPos(field);
    if (pos < 0)
        return -1;
    for (int r = 0; r < rowCount(); ++r)
        if (shownText(r, pos).trimmed().startsWith(text, Qt::CaseInsensitive))
            return r;
    return -1;
}

int DataSetModel::storedRowCount() const
{
    if (m_mem)
        return m_mem->Active() ? m_mem->rowCount() : 0;
    return int(m_rows.size());
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return storedRowCount() + (m_appended ? 1 : 0);
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int pos = m_columnFields[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return pos < 0 ? QVariant() : QVariant(shownText(index.row(), pos));
    case RawValueRole:
        return rawValue(index.row(), pos);
    case Qt::TextAlignmentRole: {
        if (pos < 0)
            return {};
        switch (m_defs[size_t(pos)].type) {
        case FieldType::Integer:
        case FieldType::Int64:
        case FieldType::Float:
        case FieldType::Numeric:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    case Qt::BackgroundRole: {
        const QColor& c = m_columns[index.column()].color;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case RowKeyRole:
        if (m_mem)
            return QVariant::fromValue<qint64>(index.row() < storedRowCount() ? m_mem->bookmarkAt(index.row()) : 0);
        return index.row() + 1;
    case FieldNameRole:
        return m_columns[index.column()].fieldName;
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns[section].caption) : QVariant();
    return section + 1;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (m_editable && m_mem && m_mem->Active() && index.column() < columnCount() && !m_columns[index.column()].readOnly) {
        const int pos = m_columnFields[size_t(index.column())];
        if (pos >= 0 && typedInCell(m_defs[size_t(pos)].type))
            f |= Qt::ItemIsEditable;
    }
    return f;
}

// ---- editing in place ----

void DataSetModel::setEditable(bool on)
{
    if (m_editable == on)
        return;
    m_editable = on;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool DataSetModel::editing() const
{
    return m_mem && m_mem->Active() && (m_mem->State() == DataSetState::Edit || m_mem->State() == DataSetState::Insert);
}

bool DataSetModel::appendedLive() const
{
    return m_appended && m_mem && m_mem->Active() && m_mem->State() == DataSetState::Insert;
}

bool DataSetModel::bufferRow(int row) const
{
    if (!m_mem || !m_mem->Active())
        return false;
    if (appendedLive())
        return row == storedRowCount();
    return m_mem->State() == DataSetState::Edit && row == m_mem->currentRow();
}

int DataSetModel::editingRow() const
{
    if (!editing())
        return -1;
    if (appendedLive())
        return storedRowCount();
    return m_mem->State() == DataSetState::Edit ? m_mem->currentRow() : -1;
}

bool DataSetModel::rowModified() const { return editing() && m_mem->Modified(); }

QString DataSetModel::caption(int column) const
{
    const GridColumn& c = m_columns[column];
    return c.caption.trimmed().isEmpty() ? c.fieldName : c.caption.trimmed();
}

int DataSetModel::maxLength(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() >= columnCount())
        return 0;
    const int pos = m_columnFields[size_t(index.column())];
    if (pos < 0 || m_defs[size_t(pos)].type != FieldType::String)
        return 0;
    // A Table's rows keep no size; the database declares it.
    return m_table ? m_table->textSize(m_defs[size_t(pos)].name) : m_defs[size_t(pos)].size;
}

QString DataSetModel::editText(const QModelIndex& index) const { return data(index, Qt::DisplayRole).toString(); }

DataSetModel::Typed DataSetModel::fromText(const QModelIndex& index, const QString& text) const
{
    if (!index.isValid() || index.column() >= columnCount())
        return {{}, QStringLiteral("Coluna inexistente")};
    const int pos = m_columnFields[size_t(index.column())];
    if (pos < 0)
        return {{}, QStringLiteral("%1: campo inexistente").arg(caption(index.column()))};
    const vk::db::FieldDef& d = m_defs[size_t(pos)];
    const QString nome = caption(index.column());
    if (d.type == FieldType::String || d.type == FieldType::Memo) {
        const int size = maxLength(index);
        return {size > 0 && text.size() > size ? text.left(size) : text, {}};
    }
    if (text.trimmed().isEmpty())
        return {};
    if (d.type == FieldType::Date) {
        const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("d/M/yyyy"));
        if (!date.isValid())
            return {{}, QStringLiteral("%1: '%2' não é uma data válida (dd/mm/aaaa)").arg(nome, text)};
        return {date, {}};
    }
    if (isNumber(d.type)) {
        const auto n = parseNumber(text, numberFormat());
        if (!n)
            return {{}, QStringLiteral("%1: '%2' não é um valor numérico válido").arg(nome, text)};
        if (!isInteger(d.type))
            return {*n, {}};
        const double limit = d.type == FieldType::Integer ? double(std::numeric_limits<int>::max()) : 9.2e18;
        if (*n != std::trunc(*n) || std::fabs(*n) > limit)
            return {{}, QStringLiteral("%1: '%2' não é um número inteiro válido").arg(nome, text)};
        return {qint64(*n), {}};
    }
    return {{}, QStringLiteral("%1: campo não editável").arg(nome)};
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    m_lastError.clear();
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    QVariant v = value;
    if (value.typeId() == QMetaType::QString) {
        Typed t = fromText(index, value.toString());
        if (!t.error.isEmpty()) {
            m_lastError = t.error;
            return false;
        }
        v = t.value;
    }
    const int row = index.row();
    try {
        if (!bufferRow(row)) {
            if (row != currentRow()) {
                setCurrentRow(row);
                if (row != currentRow()) {
                    m_lastError = QStringLiteral("A linha em edição não pôde ser gravada");
                    return false;
                }
            }
            if (m_table)
                m_table->Edit();
            else
                m_mem->Edit();
        }
        m_mem->Fields(m_columnFields[size_t(index.column())]).setValue(v);
    } catch (const std::exception& e) {
        const auto* db = dynamic_cast<const vk::db::DbError*>(&e);
        m_lastError = db ? db->message() : QString::fromUtf8(e.what());
        return false;
    }
    emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    return true;
}

void DataSetModel::post()
{
    if (!editing())
        return;
    if (m_table)
        m_table->Post();
    else
        m_mem->Post();
}

void DataSetModel::cancel()
{
    if (!editing())
        return;
    const int row = editingRow();
    const bool appended = appendedLive();
    if (m_table)
        m_table->Cancel();
    else
        m_mem->Cancel(); // announces the cursor: the appended row goes there
    dropAppended();
    if (!appended && row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
}

void DataSetModel::leaveEdit()
{
    if (rowModified())
        post();
    else
        cancel();
}

void DataSetModel::dropAppended()
{
    if (!m_appended || m_dropping || appendedLive())
        return;
    m_dropping = true;
    const int n = storedRowCount();
    beginRemoveRows(QModelIndex(), n, n);
    m_appended = false;
    endRemoveRows();
    m_dropping = false;
}

void DataSetModel::appendRow()
{
    if (!m_mem || !m_mem->Active())
        throw vk::db::DbError(QStringLiteral("A tabela está fechada"));
    leaveEdit();
    const int n = storedRowCount();
    if (m_table)
        m_table->Append();
    else
        m_mem->Append();
    beginInsertRows(QModelIndex(), n, n);
    m_appended = true;
    endInsertRows();
    emit currentRowChanged(n);
}

void DataSetModel::deleteRow(int row)
{
    if (!m_mem || row < 0 || row >= rowCount())
        return;
    if (appendedLive() && row == storedRowCount()) {
        cancel();
        return;
    }
    if (editing())
        cancel();
    if (row != currentRow())
        m_mem->setCurrentRow(row);
    if (m_table)
        m_table->Delete();
    else
        m_mem->Delete();
}

} // namespace vk::ui
