#pragma once
// The frame every EFD writer shares: a run's preparation and tear-down, the output file written
// whole, the line format with its field cutter, the log of every written line, the per-block
// counters, the progress steps and block 9 in its two variants (EFD-Contribuições and EFD
// ICMS/IPI).
//
// Safety of a run: the staging tables are shared by every workstation, so one generation or
// consolidation runs at a time per fiscal database (a lock held on a connection of the run's
// own from Open_File to Close_File; a second workstation is refused before it touches a row).
// The file goes to a temporary file beside the final one and takes its name only when the
// driver closes it whole: a failed, cancelled or killed run leaves no file under the final name
// and an earlier file of that name as it was. Lines are written in ISO 8859-1, the character set
// of the published layouts; a character outside it becomes its plain form.
#include <taxfiles/sped/rules/RegistrosSped.h>

#include <data/TransacaoCurta.h>
#include <platform/db/Database.h>

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

class QSaveFile;
class TdtmSped;

namespace vk::sped {

// The run stopped by the user ("Cancelar" or Escape on the strip) at a progress step.
struct ExecucaoCancelada : std::runtime_error {
    ExecucaoCancelada() : std::runtime_error("Geração cancelada pelo usuário.") {}
};

// Another workstation is generating or consolidating on this fiscal database.
struct ExecucaoEmAndamento : std::runtime_error {
    ExecucaoEmAndamento();
};

inline constexpr const char* kMsgExecucaoEmAndamento =
    "Outra estação está gerando ou consolidando um arquivo SPED neste banco fiscal. "
    "Aguarde o término e tente novamente.";
inline constexpr const char* kRotuloLinhas = "Linhas processadas: ";

// The text in ISO 8859-1 bytes: a character outside the set becomes its plain form (the
// curly quotes, dashes and ellipsis of Windows-1252, letters without their marks), a control
// character a blank, anything else "?".
QByteArray textoLatin1(const QString& texto);

class EscritorEfd {
public:
    explicit EscritorEfd(TdtmSped& sped);
    virtual ~EscritorEfd();
    EscritorEfd(const EscritorEfd&) = delete;
    EscritorEfd& operator=(const EscritorEfd&) = delete;

    // What the progress strip shows: "Z" reset (0 of 500), "C" one step; the strip answers
    // false when the user asked to stop. `linhas` is the number of lines done so far.
    std::function<bool(QChar modo, int posicao, int linhas)> progresso;

    // Takes the run's lock (ExecucaoEmAndamento when another workstation holds it), closes
    // everything, connects the fiscal database, opens the record sets empty and empties the
    // staging tables EFDP0200, EFDCONSOLIDA, EFDCTBLOCO, EFDPCC190, EFDPC491495 and EFDPC170.
    // Nothing is committed here.
    void Open_File();
    // Closes the record sets, drops a file not closed whole and lets go of the run's lock.
    void Close_File();

    // The field text: the first `tamanho` characters, trimmed, every "|" turned into "/".
    static QString cp(const QString& texto, int tamanho);
    // One line of a register: steps the progress, logs the line for block 9 and answers the
    // separator followed by the code. The log's rows (EFDCTBLOCO, one per line) are written
    // at every 500 steps and before block 9, or by gravaLinhasDoBloco9.
    QString ContaBloco(const QString& registro);
    void gravaLinhasDoBloco9();
    // Keeps a line in EFDCONSOLIDA under the key (as WIN1252 text, up to 8,191 characters: a
    // character the column cannot hold is refused), on one statement for the whole run.
    void guardaLinha(const QString& chave, const QString& linha, int nReg = 0);
    void Porcento(QChar modo);

    // Block 9 of EFD-Contribuições and of EFD ICMS/IPI, written after the "1990" line.
    void Line9999();
    void Line9999Fc();

    // ---- The output file ----
    // The folder with a separator appended when it has none, then the name.
    static QString caminhoArquivo(const QString& pasta, const QString& nome);
    // Opens the file anew (written beside it, unnamed, until FechaArquivo); DbError-free: a file
    // that cannot be created throws std::runtime_error with the reason. The hidden copy an older
    // version kept beside the file (".<name>.anterior") and a stop left behind is removed.
    void CriaArquivo(const QString& caminho);
    // Writes one line (the CR LF is added).
    void EscreveLinha(const QString& linha);
    // The file takes its final name; throws when it cannot (nothing is left under that name).
    void FechaArquivo();
    // Drops the file being written (a failure or a cancel): an earlier file stays as it was.
    void AbandonaArquivo();
    // A file kept with something else (a commit): PoeArquivoNoLugar gives it its name and keeps
    // the earlier file's bytes in memory; then MantemArquivo when the commit went through, or
    // DevolveAnterior to put the earlier file back whole, by the same unnamed write and rename
    // (none: nothing is left under the name).
    // Throws, with nothing changed, when the file cannot take its name.
    void PoeArquivoNoLugar();
    void MantemArquivo();
    void DevolveAnterior() noexcept;
    bool arquivoAberto() const { return m_arquivo != nullptr; }
    const QString& caminho() const { return m_caminho; }

    // The counter of a block ("0", "A" ... "P", "1", "9").
    int& contador(const QString& bloco) { return m_contadores[bloco]; }
    int linhasProcessadas() const { return m_linhas; }
    // The staging module the run works on (the register writers' queries and look-ups).
    TdtmSped& sped() const { return m_sped; }

    QString Separador = QStringLiteral("|");
    RegistrosSped registros;
    ParametrosEscrita parametros;
    EstadoEscrita estado;

protected:
    TdtmSped& m_sped;

private:
    void escreveBloco9(bool comProgresso, const QStringList& blocosDoTotal);
    void tomaVez();
    void largaVez();

    std::unique_ptr<QSaveFile> m_arquivo;
    QString m_caminho;
    // The earlier file's bytes, kept in memory while the new one waits for its commit: nothing is
    // written beside the file for it, so a stop at any moment leaves the old file or the new one.
    std::optional<QByteArray> m_anterior;
    bool m_noLugar = false;
    std::map<QString, int> m_contadores;
    std::map<QString, int> m_pendentes; // lines logged and not yet in EFDCTBLOCO, per register
    std::unique_ptr<vk::db::Query> m_guarda; // the kept lines' insert, from the first to Close_File
    int m_posicao = 0;
    int m_linhas = 0;
    std::unique_ptr<vk::db::Database> m_vezDb;
    std::unique_ptr<vk::db::Transaction> m_vezTx;
    // While the run holds its turn, the staging tables (and the unit names it asks for) are its
    // own: written on the fiscal module and kept at the run's pace (every 500 steps and at the
    // end), apart from any business operation.
    std::unique_ptr<TransacaoCurta> m_declarada;
};

} // namespace vk::sped
