#pragma once
#include "core/data/DataSet.h"
#include <QByteArray>
#include <QString>

// The dataset file: the self-describing form of an in-memory table (field definitions, every
// record in the natural order, nulls, nested tables, blobs) that the exchange files and packages
// use. Every writer and reader of the program goes through these, so there is one byte layout:
// a CBOR map {format: "QelvoDataSet", version: 1, fields: [...], rows: [[...], ...]}.

QByteArray DataSetToBytes(const TDataSet &ds);
// Replaces the dataset's structure and records; AppError when the bytes are no dataset file.
void DataSetFromBytes(TDataSet &ds, const QByteArray &bytes);
// Written whole or not at all; AppError when it cannot be written.
void SaveDataSetFile(const TDataSet &ds, const QString &path);
// AppError naming the file when it is missing or damaged.
void LoadDataSetFile(TDataSet &ds, const QString &path);
