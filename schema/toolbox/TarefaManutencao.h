#pragma once
// How every job of the maintenance toolbox runs, so that a job that failed is never reported as
// done. A job is one button; it reads:
//
//   vk::toolbox::TarefaManutencao tarefa(ProgressBar1);
//   if (!tarefa.pergunta(QStringLiteral("Lancar Lotes de compra"))) return;   // 1. ask
//   const bool ok = tarefa.executa({TarefaManutencao::aplicativo()},            // 2. work
//       [&](TarefaManutencao& t) {
//           t.iniciaProgresso(500);                     // the bar, one step per row
//           ... dtmAplicativo->UPDATEFILE(..., {{"c", codigo}}); t.passo(); ...
//       });
//   if (ok) vk::ui::ShowMessage(QStringLiteral("Ok Lotes"));                 // 3. closing message
//
// - pergunta(): the Yes/No question titled "Confirmação"; false ends the job with nothing written.
//   Jobs guarded by the maintenance password call confereSenhaManutencao() after it.
// - executa(): connects the given modules (a database that cannot be reached ends the job as
//   failed before anything is written, naming the database and where to check its location),
//   then runs the work as one business operation over them (statements through their record
//   API; the work never commits a module, and an operation it opens is part of the job's).
//   When it returns, the operation commits every database together: the job is kept in all of
//   them or in none. When the work throws (DbError or any exception) or the commit fails, the
//   job's work is undone in every database and "Processo não Concluído..." with the error's
//   text is shown; the answer is false and the caller shows no closing message.
#include <data/RecordApi.h>

#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QProgressBar;

namespace vk::toolbox {

class TarefaManutencao {
public:
    // A module a job writes through.
    struct Conexao {
        RecordApi* modulo = nullptr;
        QString banco;                 // the database in the user's words ("do contas a receber")
        std::function<void()> conecta; // connects its database (throws when it cannot)
        QString local;                 // where the database is looked for (its PATHIB location)
        std::shared_ptr<RecordApi> proprio; // a module opened for the job, closed with it
    };
    // The program's modules (their globals): main, receivables, cash book, fiscal documents.
    // The program opens the receivables, cash-book and fiscal modules only where a feature
    // needs them: a job that finds one missing opens its own for as long as the job lasts (it
    // is the global meanwhile), so a job never fails for a module nobody opened.
    static Conexao aplicativo();
    static Conexao receber();
    static Conexao caixa();
    static Conexao nfe();

    explicit TarefaManutencao(QProgressBar* barra = nullptr);

    // The Yes/No question ("Confirmação"); true only for Yes.
    bool pergunta(const QString& texto) const;

    // The maintenance password: the prompt "Senha:" captioned "Senha de acesso = gerencia ",
    // the answer upper-cased and checked against the stored hash (see SenhaManutencao.h), then
    // "Tem certeza ?". False, with no message, when cancelled, wrong or not confirmed.
    bool confereSenhaManutencao() const;

    // Runs the job as described above; true when the work ended and every commit held.
    bool executa(std::initializer_list<Conexao> conexoes, const std::function<void(TarefaManutencao&)>& trabalho);

    // The progress bar: maximum (500 unless the job says otherwise), one step per row, starting
    // again from 0 when the maximum is reached.
    void iniciaProgresso(int maximo = 500);
    void passo();
    // True when the last step wrapped the bar round to 0 (for jobs that commit per full bar).
    bool voltouAoInicio() const { return m_voltou; }

    // The message shown when a job fails: "Processo não Concluído..." and the error's text.
    static QString mensagemFalha(const QString& erro);
    // The text of a database a job needs and cannot reach: which one, and where to check it.
    static QString mensagemBancoNaoAberto(const QString& banco, const QString& local);

private:
    QProgressBar* m_barra;
    std::vector<Conexao> m_conexoes;
    int m_maximo = 500;
    int m_valor = 0;
    bool m_voltou = false;
};

// The warning dialog ("ATENÇÃO ! ..." with OK and Cancel) of the program's shell, which the
// closing messages of the toolbox use. Set by the shell at start-up (and by tests); when unset a
// plain message box is shown.
extern bool (*mensagemAtencaoHook)(const QString& texto);
bool MensagemAtencao(const QString& texto);

} // namespace vk::toolbox
