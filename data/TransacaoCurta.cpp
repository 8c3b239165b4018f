/*
 * Decides, before a write runs, whether it may: confereEscrita lets it through when an Operacao
 * holds the module or the current thread has a live TransacaoCurta for it. Declarations form a
 * linked list per thread, joined by the constructor and left by the destructor. Other writes are
 * refused with a DbError or, in survey mode, let through and noted with their callers in the file
 * the environment names.
 */
#include "TransacaoCurta.h"

#include "Operacao.h"
#include "RecordApi.h"

#include <platform/db/DbError.h>

#include <QByteArray>
#include <QFile>
#include <QMutex>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

namespace {

thread_local TransacaoCurta* t_declaradas = nullptr; // the innermost declaration of this thread

// The survey's file, when the environment names one (read once).
const QString& arquivoDoLevantamento()
{
    static const QString arquivo = qEnvironmentVariable("VORLEN_ESCRITAS_SEM_OPERACAO");
    return arquivo;
}

// The program's rule: a write no operation holds is refused; a survey only notes.
constexpr vk::dados::EscritaSemOperacao kPadrao = vk::dados::EscritaSemOperacao::Recusada;
// Naming a survey file is enough to start in survey mode; defineEscritaSemOperacao can change the
// mode later, for every thread at once.
std::atomic<vk::dados::EscritaSemOperacao> s_modo{arquivoDoLevantamento().isEmpty()
                                                      ? kPadrao
                                                      : vk::dados::EscritaSemOperacao::Registrada};

// Who called the write, for the survey: the frames above it, each by its exported name (when
// the library exports one) and as file+offset (for addr2line).
QByteArray chamadores()
{
    void* quadros[14];
    const int n = backtrace(quadros, 14);
    QByteArray out;
    // Frames 0 and 1 are chamadores and registra when neither is inlined.
    for (int i = 2; i < n; ++i) {
        Dl_info info{};
        if (!dladdr(quadros[i], &info)) continue;
        QByteArray nome;
        if (info.dli_sname) {
            int status = 0;
            char* d = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
            nome = status == 0 && d ? QByteArray(d) : QByteArray(info.dli_sname);
            std::free(d);
            // Drops the arguments: "A::b(int)" becomes "A::b". A name opening with "(anonymous
            // namespace)" has par 0 and stays whole.
            const qsizetype par = nome.indexOf('(');
            if (par > 0) nome.truncate(par);
        }
        // A return address points just past its call; taking 1 off lands inside the call, so
        // addr2line finds the calling line.
        const QByteArray arq = info.dli_fname ? QByteArray(info.dli_fname) : QByteArray("?");
        out += ' ' + nome + '@' + arq.mid(arq.lastIndexOf('/') + 1) + "+0x"
               + QByteArray::number(quintptr(static_cast<char*>(quadros[i]) - static_cast<char*>(info.dli_fbase)) - 1, 16)
               + " <";
    }
    return out;
}

void registra(const RecordApi& modulo, const char* comando, const QString& tabela)
{
    // Keeps the lines of concurrent threads whole. When the file cannot be opened the line is
    // dropped and the write still goes on.
    static QMutex mutex;
    const QByteArray linha = QByteArray(program_invocation_short_name) + '\t' + modulo.nomeDoBanco().toUtf8() + '\t'
                             + comando + '\t' + tabela.toUpper().toUtf8() + '\t' + chamadores() + '\n';
    QMutexLocker trava(&mutex);
    QFile f(arquivoDoLevantamento());
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write(linha);
}

} // namespace

TransacaoCurta::TransacaoCurta(RecordApi& modulo, const char* motivo)
    : m_modulo(&modulo), m_motivo(motivo), m_anterior(t_declaradas)
{
    t_declaradas = this;
}

// With B declared after A, ending A first rewrites B's m_anterior and B stays the head. The list
// is per thread, so a declaration must end on the thread that made it.
TransacaoCurta::~TransacaoCurta()
{
    // Unlinked wherever it stands: declarations kept as members may end out of order.
    for (TransacaoCurta** t = &t_declaradas; *t; t = &(*t)->m_anterior)
        if (*t == this) {
            *t = m_anterior;
            return;
        }
}

const TransacaoCurta* TransacaoCurta::declarada(const RecordApi& modulo)
{
    for (const TransacaoCurta* t = t_declaradas; t; t = t->m_anterior)
        if (t->m_modulo == &modulo) return t;
    return nullptr;
}

namespace vk::dados {

EscritaSemOperacao escritaSemOperacao()
{
    return s_modo.load();
}

void defineEscritaSemOperacao(EscritaSemOperacao modo)
{
    s_modo.store(modo);
}

void confereEscrita(const RecordApi& modulo, const char* comando, const QString& tabela)
{
    if (Operacao::segura(modulo) || TransacaoCurta::declarada(modulo)) return;
    if (s_modo.load() == EscritaSemOperacao::Registrada) {
        // Survey mode set without a file lets the write pass unnoted.
        if (!arquivoDoLevantamento().isEmpty()) registra(modulo, comando, tabela);
        return;
    }
    throw vk::db::DbError(QStringLiteral("Gravação recusada: escrita fora de uma operação no banco de dados %1 (%2 %3); "
                                         "nada foi gravado.")
                              .arg(modulo.nomeDoBanco(), QString::fromLatin1(comando), tabela.toUpper()));
}

} // namespace vk::dados
