/*
 * Returns the padding that brings Size up to the next multiple of the cluster size.
 */
#include "mp3/ID3v2Tag.h"

#include "platform/FileSystem.h"

int32_t GetPaddingSize(const std::u16string& FileName, bool UseClusterSize, int64_t Size) {
  int64_t Cluster = 2048;
  if (UseClusterSize) {
    if (const uint32_t Bytes = platform::ClusterSize(FileName); Bytes > 0)
      Cluster = Bytes;
  }
  if (Size < 0)
    Size = 0;
  // A Size of 4096 gives 2048, never 0; a Size of 5000 gives 2048*3-5000 = 1144.
  return static_cast<int32_t>(Cluster * (Size / Cluster + 1) - Size);
}
