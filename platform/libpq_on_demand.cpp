// The PostgreSQL client library, loaded when a server history first needs it.
//
// libpq brings about twenty libraries with it (TLS, Kerberos, LDAP), and binding them costs
// every start several milliseconds before `main`, though only a run with a `postgresql://`
// history uses them. The program is therefore not linked with libpq: the functions the server
// history calls (platform/history/) are defined here and load the library at their first call.
// A function newly called there is added here (the link fails until it is). A library that
// cannot be loaded is said once, in one line; the calls then answer as libpq does without a
// connection, so the server history reports that it cannot connect.
#include <dlfcn.h>
#include <libpq-fe.h>

#include <mutex>
#include <string>

#include "platform/log.h"

namespace {

constexpr const char* kLibraryName = "libpq.so.5";

struct Library {
  void* handle = nullptr;
  std::string error;  // why it could not be loaded (empty when it was)
};

const Library& Loaded() {
  static Library library;
  static std::once_flag once;
  std::call_once(once, [] {
    library.handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library.handle == nullptr) {
      const char* why = dlerror();
      library.error = std::string("cannot load ") + kLibraryName + " (" +
                      (why != nullptr ? why : "unknown reason") + ")";
      hv::pc::log::Say(library.error + ": a PostgreSQL history cannot be used");
    }
  });
  return library;
}

// The library's own function `name`, or null when the library or the function is missing.
template <typename Function>
Function* Real(const char* name) {
  const Library& library = Loaded();
  if (library.handle == nullptr) return nullptr;
  return reinterpret_cast<Function*>(dlsym(library.handle, name));
}

// Each function looked up once, at its first call.
#define HV_REAL(name) static auto* const real = Real<decltype(::name)>(#name)

// The error text of a connection that could not be made because the library is missing (a
// static string, as libpq's own texts belong to the library).
const char* MissingMessage() {
  static const std::string message = Loaded().error + "\n";
  return message.c_str();
}

}  // namespace

extern "C" {

PGconn* PQconnectdbParams(const char* const* keywords, const char* const* values,
                          int expand_dbname) {
  HV_REAL(PQconnectdbParams);
  return real ? real(keywords, values, expand_dbname) : nullptr;
}

void PQfinish(PGconn* conn) {
  if (conn == nullptr) return;
  HV_REAL(PQfinish);
  if (real) real(conn);
}

PQconninfoOption* PQconninfoParse(const char* conninfo, char** errmsg) {
  HV_REAL(PQconninfoParse);
  if (real) return real(conninfo, errmsg);
  if (errmsg != nullptr) *errmsg = nullptr;
  return nullptr;
}

void PQconninfoFree(PQconninfoOption* connOptions) {
  if (connOptions == nullptr) return;
  HV_REAL(PQconninfoFree);
  if (real) real(connOptions);
}

ConnStatusType PQstatus(const PGconn* conn) {
  if (conn == nullptr) return CONNECTION_BAD;
  HV_REAL(PQstatus);
  return real ? real(conn) : CONNECTION_BAD;
}

char* PQerrorMessage(const PGconn* conn) {
  HV_REAL(PQerrorMessage);
  if (real) return real(conn);
  return const_cast<char*>(MissingMessage());
}

PQnoticeProcessor PQsetNoticeProcessor(PGconn* conn, PQnoticeProcessor proc, void* arg) {
  HV_REAL(PQsetNoticeProcessor);
  return real ? real(conn, proc, arg) : nullptr;
}

PGresult* PQexec(PGconn* conn, const char* query) {
  HV_REAL(PQexec);
  return real ? real(conn, query) : nullptr;
}

PGresult* PQexecParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                       const char* const* paramValues, const int* paramLengths,
                       const int* paramFormats, int resultFormat) {
  HV_REAL(PQexecParams);
  return real ? real(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats,
                     resultFormat)
              : nullptr;
}

ExecStatusType PQresultStatus(const PGresult* res) {
  HV_REAL(PQresultStatus);
  return real ? real(res) : PGRES_FATAL_ERROR;
}

int PQntuples(const PGresult* res) {
  HV_REAL(PQntuples);
  return real ? real(res) : 0;
}

char* PQgetvalue(const PGresult* res, int tup_num, int field_num) {
  HV_REAL(PQgetvalue);
  return real ? real(res, tup_num, field_num) : nullptr;
}

char* PQcmdTuples(PGresult* res) {
  HV_REAL(PQcmdTuples);
  static char none[] = "";
  return real ? real(res) : none;
}

int PQgetisnull(const PGresult* res, int tup_num, int field_num) {
  HV_REAL(PQgetisnull);
  return real ? real(res, tup_num, field_num) : 1;
}

void PQclear(PGresult* res) {
  if (res == nullptr) return;
  HV_REAL(PQclear);
  if (real) real(res);
}

void PQfreemem(void* ptr) {
  if (ptr == nullptr) return;
  HV_REAL(PQfreemem);
  if (real) real(ptr);
}

}  // extern "C"
