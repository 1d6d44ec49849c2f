#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <algorithm>
#include <vector>

// A list model of records that carry an `id`, given each new list whole and
// applying it by id as insertions, removals, moves and changes, never as a
// reset: a view keeps its scroll position and current row through a reload.
template <class Row>
class RowsById : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    const std::vector<Row>& rows() const { return m_rows; }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }

    void assign(std::vector<Row> next)
    {
        // Rows whose record is gone leave first, so what remains only needs
        // moving into place around the newcomers.
        QSet<QString> nextIds;
        for (const Row& row : next)
            nextIds.insert(row.id);
        for (int at = int(m_rows.size()) - 1; at >= 0; --at) {
            if (!nextIds.contains(m_rows[size_t(at)].id))
                removeAt(at);
        }
        for (int at = 0; at < int(next.size()); ++at) {
            Row& wanted = next[size_t(at)];
            const auto from = std::find_if(m_rows.begin() + std::min<std::ptrdiff_t>(at, std::ssize(m_rows)),
                                           m_rows.end(), [&](const Row& shown) { return shown.id == wanted.id; });
            if (from == m_rows.end()) {
                insertAt(at, std::move(wanted));
                continue;
            }
            if (from - m_rows.begin() != at)
                moveTo(int(from - m_rows.begin()), at);
            change(at, std::move(wanted));
        }
        // Only a list naming one record twice leaves rows over.
        while (m_rows.size() > next.size())
            removeAt(int(m_rows.size()) - 1);
    }

protected:
    // The roles whose value differs between the two versions of a row.
    virtual QList<int> changedRoles(const Row& shown, const Row& next) const = 0;

    const Row* rowAt(const QModelIndex& index) const
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return nullptr;
        return &m_rows[size_t(index.row())];
    }

private:
    void insertAt(int at, Row row)
    {
        beginInsertRows({}, at, at);
        m_rows.insert(m_rows.begin() + at, std::move(row));
        endInsertRows();
    }

    void removeAt(int at)
    {
        beginRemoveRows({}, at, at);
        m_rows.erase(m_rows.begin() + at);
        endRemoveRows();
    }

    void moveTo(int from, int to)
    {
        // `to` lies before `from`, so Qt's destination is the row itself.
        beginMoveRows({}, from, from, {}, to);
        Row row = std::move(m_rows[size_t(from)]);
        m_rows.erase(m_rows.begin() + from);
        m_rows.insert(m_rows.begin() + to, std::move(row));
        endMoveRows();
    }

    void change(int at, Row row)
    {
        Row& shown = m_rows[size_t(at)];
        if (shown == row)
            return;
        const QList<int> roles = changedRoles(shown, row);
        shown = std::move(row);
        emit dataChanged(index(at), index(at), roles);
    }

    std::vector<Row> m_rows;
};
