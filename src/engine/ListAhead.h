#pragma once
// Listings made ahead of the walk. On a tree of many small files the walk spends most of its time
// in the directory search (a status call per file); threads of their own list the directories
// below the walk's start in about the walk's order, and the walk takes each directory's listing
// over when it comes to it, waiting when a thread is at it, listing it itself when none has
// started. The listings are the walk's own (ListFiles, ListSubdirectories), made moments earlier.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/Walk.h"

namespace tolvane {

class TListAhead final : public TWalkLister {
 public:
  // Lists below the target's directory with its mask (SplitTarget) on threads, and is the walk's
  // lister until destroyed. A directory that holds a file named freshName (the run's log, which
  // grows while the walk goes) has its files listed by the walk itself when it gets there.
  TListAhead(const std::string& target, int threads, const std::string& freshName = {});
  ~TListAhead() override;
  TListAhead(const TListAhead&) = delete;
  TListAhead& operator=(const TListAhead&) = delete;

  std::vector<dos::TFileEntry> Files(const std::string& directory, const std::string& mask, TListFault& fault) override;
  std::vector<dos::TFileEntry> Subdirectories(const std::string& directory) override;

 private:
  enum class TState { Queued, Listing, Listed, Walk };
  struct TSlot {
    TState State = TState::Queued;
    bool Fresh = false;  // its files are listed again by the walk
    bool FilesTaken = false;
    std::vector<dos::TFileEntry> Files;
    std::vector<dos::TFileEntry> Subdirectories;
    TListFault Fault;  // why the thread could not list it
  };

  void Work();
  // Queues the subdirectories of directory, the first to be taken first (under lock_).
  void Queue(const std::string& directory, const std::vector<dos::TFileEntry>& subdirectories);
  // The slot of directory once no thread is listing it (under lock_ through guard).
  TSlot& Settled(const std::string& directory, std::unique_lock<std::mutex>& guard);
  void Release(std::size_t entries);

  const std::string mask_;
  const std::string freshName_;
  TWalkLister* const previous_;
  std::mutex lock_;
  std::condition_variable work_;    // threads wait for a directory to list or for room
  std::condition_variable listed_;  // the walk waits for a directory a thread is listing
  std::unordered_map<std::string, TSlot> slots_;
  std::deque<std::string> queue_;  // directories to list, next at the front
  std::size_t held_ = 0;           // entries listed and not yet taken by the walk
  bool cancel_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace tolvane
