// A file of batch records (a hand-off, "Orizenへ", a dropped CSV file) and every field read
// as ozn reads it.
#include "batch/batch_record.h"
#include "fuzz_support.h"

using namespace ozn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const RecordFileRead file = readRecordFile(fuzz::inputFile(data, size));
    for (const RecordLine &line : file.records) {
        const BatchRecord &r = line.read.record;
        recordPaperRow(r);
        recordCopies(r);
        const int ink = recordInkSlot(r);
        if (ink < -1 || ink > 2) fuzz::broken("ink slot out of range");
        const InscriptionField ins = readInscriptionField(r.frames[int(FrameSlot::Omotegaki)]);
        if (ins.row() < -1 || ins.row() >= kOmotegakiRows) fuzz::broken("inscription row out of range");
        for (const QString &f : r.frames) frameTextFromField(f);
        // A written line reads back as the same fields, and writing is settled after one pass.
        const QString written = writeRecord(r);
        const RecordRead back = readRecord(written);
        if (writeRecord(back.record) != written) fuzz::broken("record does not read back as written");
    }
    return 0;
}
