// The dataset file of exchange files and packages: damaged bytes are refused with a message,
// and what is read writes back to bytes that read as the same dataset.
#include "FuzzSupport.h"
#include "core/data/DataSet.h"
#include "core/data/DataSetFile.h"

QELVO_FUZZ_TARGET(input)
{
    TDataSet ds;
    DataSetFromBytes(ds, input.bytes());
    const QByteArray again = DataSetToBytes(ds);
    TDataSet copy;
    DataSetFromBytes(copy, again);
    FuzzCheck(DataSetToBytes(copy) == again, "a dataset read writes back as itself");
}
