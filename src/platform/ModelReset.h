// A reset of an item model for the scope: its views drop what they know of it when the scope
// opens and ask again when it closes, on every path out of the scope.
#pragma once

#include <QAbstractItemModel>

class ModelReset
{
public:
    explicit ModelReset(QAbstractItemModel &model) : m_model(model) { (m_model.*Access::begin)(); }
    ~ModelReset() { (m_model.*Access::end)(); }
    ModelReset(const ModelReset &) = delete;
    ModelReset &operator=(const ModelReset &) = delete;

private:
    // The pair is protected; a class derived from the model may name it for any model.
    struct Access : QAbstractItemModel {
        static constexpr void (QAbstractItemModel::*begin)() = &Access::beginResetModel;
        static constexpr void (QAbstractItemModel::*end)() = &Access::endResetModel;
    };

    QAbstractItemModel &m_model;
};
