#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <optional>
#include <vector>

// Reading one stream of an OLE2 compound file (the container of Excel 97-2003 workbooks) that
// is held in memory, typically a mapped file. The file is never copied: a stream is handed out
// as the runs of its sectors that lie in order (one run when it was written in one go); only a
// small stream (under 4,096 bytes) is assembled. Every sector number, chain and size is checked against the file, so a damaged file is
// refused with a reason and never read outside its bytes or walked forever.
namespace CompoundFile {

// A run of a stream's bytes that lies in one place.
struct Piece
{
    const uchar *data = nullptr;
    qint64 size = 0;
};

struct Stream
{
    qint64 size = 0;
    // The stream's bytes in order: runs of sectors that lie in order in the file (one run for
    // a stream written in one go), or the one run of assembled.
    std::vector<Piece> pieces;
    QByteArray assembled;  // the bytes of a small stream, gathered from its 64-byte pieces
};

// The first stream in the file's directory whose name equals one of names (ignoring case);
// which tells the index of the name it has, -1 when the file is sound but holds none of them.
// Nullopt with *error when the file is no compound file ("not a compound file") or is damaged
// (what is wrong, as "a sector chain is broken").
struct Found
{
    int which = -1;
    Stream stream;
};
std::optional<Found> findStream(const uchar *file, qint64 size,
                                std::initializer_list<QStringView> names, QString *error);

} // namespace CompoundFile
