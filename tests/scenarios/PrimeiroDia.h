#pragma once
// A shop's first day driven through the program's windows, from an empty data folder: the
// program is started as `make run` starts it (first-start form, login), and every step works on
// the real forms offscreen with keys, clicks and typed text; the scripted dialogs answer only the
// questions a user would answer. The peers are the fake outside programs: the NFC-e emitter's
// stand-in on its communication folder, the receipt printer and the scale on pseudo-terminals
// (mapped as COM1 and COM2 by the program folder's vorlen.conf) and the fake TEF manager on the
// PayGo exchange folders.
#include "tests/support/DbFixture.h"
#include "tests/support/BancosAbertos.h"
#include "tests/devices/PortasTeste.h"
#include "tests/pos/BalancaSimulada.h"

#include <data/Contexto.h>
#include <platform/db/Database.h>
#include <shell/Programa.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QVariant>

#include <functional>
#include <memory>

class TfrmFrenteBD;

QT_BEGIN_NAMESPACE
// Texts in the failures of the scenario read as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace vk::test {

// The buttons of a register window and the question its Salvar asks.
struct BotoesRegistro {
    QString incluir = QStringLiteral("btnIncluir");
    QString salvar = QStringLiteral("btnSalvar");
    QString pergunta = QStringLiteral("Confirma");
};

class PrimeiroDia : public DbFixture {
public:
    // The steps, in the order of the day; each starts where the one before left the program.
    void passo1_PrimeiroInicio();
    void passo2_Configuracoes();
    // Step 2's emitter alone: the issuer, its tax regime and the emitter's exchange folders in
    // "Configuração nota fiscal eletrônica", as the README says.
    void passo2_Emissor();
    void passo3_Cadastros();
    void passo4_AberturaCaixa();
    void passo5_VendaBalcao(); // PrimeiroDia_venda.cpp
    // A child of the interrupted day dies at the point its environment names (VORLEN_TESTE_PONTO).
    static void paradaDoTeste(const char* ponto);
    void passo6_VendasSeguintes();
    void limiteDeCredito(int codigoCliente); // step 6: a credit sale over the customer's limit
    void passo7_FechamentoEReinicio();
    // The whole day, step by step, each starting only when the one before held.
    void primeiroDia();
    // Where the tests of the month start: the state the whole day leaves, the program started
    // again through the login (`copiaGuardado` of the data folder step 7 closed). The first
    // day's own test (`inteiro`) always works the day whole, and keeps it when the build has
    // no such state yet.
    void depoisDoPrimeiroDia(bool inteiro = false);

    // The shop's data typed in the windows, shared by the steps.
    static constexpr const char* kEmpresa = "Mercado Primeiro Dia";
    static constexpr const char* kUsuario = "dono";
    static constexpr const char* kSenha = "senha-do-dono";
    static constexpr const char* kCnpj = "11.222.333/0001-81";
    static constexpr const char* kCpfCliente = "529.982.247-25";
    // The NSU the TEF manager gives the counter sale's card.
    static constexpr const char* kNsuTef = "778899";

    // The products step 3 registers: barcode, name, NCM, unit, purchase value, margin (%), the
    // price the register computes (two decimals on a new installation, as it shows it) and the
    // opening stock.
    struct Produto {
        QString barras, nome, ncm, unidade, custo, margem, preco, estoque;
    };
    static const QList<Produto>& produtos();

protected:
    void SetUp() override;
    void TearDown() override;

    // The program folder of an installation: the program's own files (no maker's library) and
    // the receipt printer on COM1; no setting written by the test.
    void usaPastaDeInstalacao();

    // A state many tests start from, made once per build of the test programs: the first test
    // to need it runs `faz`, which calls `guarda` with the program closed; the data folder
    // (drive C:), the peers' scripts and the desk are then kept under the build's folder (only
    // when the test held throughout), keyed by the programs and libraries that made them and
    // the date. Later tests copy them in and get true: the program is not running then, and
    // the TEF manager runs on the kept script. A test that finds the state being made runs
    // `faz` itself. The test that owns the state (`sempreFaz`) always does the work whole and
    // keeps it when the build has none yet.
    bool copiaGuardado(const QString& nome, const std::function<void(const std::function<void()>& guarda)>& faz,
                       bool sempreFaz = false);

    // --- the program ---------------------------------------------------------------------
    // Starts the program as `make run` does (on a fresh folder the first-start form, then the
    // login, both answered by the user's typing); `aposLogin` queues the answers to what the
    // program tells right after the login (its checks at the start).
    void iniciaPrograma(bool primeiraVez, const std::function<void()>& aposLogin = {});
    // Closes it as the user does (Sair), with the backup of its databases.
    void encerraPrograma();
    // The program's modules as it hands them to its code.
    Contexto contexto() const { return Contexto::doPrograma(); }

    // Opens a main menu item's window and works on it while it is open; the window is closed by
    // `trabalho` as a user would, or afterwards when it is still open.
    void abreJanela(const QString& itemMenu, const std::function<void(QDialog&)>& trabalho);
    // The counter ("Frente de Caixa") opened from the main menu, after its first activation; the
    // counter is closed afterwards with its "Fechar a Janela" button when `trabalho` left it open.
    void abreFrente(const std::function<void(TfrmFrenteBD&)>& trabalho);
    // A new record in a register window opened from the main menu: Incluir, the fields, a picture,
    // Salvar with the register's question answered (when one is given), and Voltar.
    void registra(const QString& itemMenu, const QString& foto, const std::function<void(QDialog&)>& preenche,
                  const BotoesRegistro& r = BotoesRegistro());
    // Brings to the front the tab whose caption (without its '&') starts with `aba`; fails when
    // there is none.
    static void mostraAbaPeloTitulo(QWidget& janela, const QString& aba);
    // Brings to the front the tabs that hold a field.
    static void mostraAbaDe(QWidget& campo);
    // Types into a field on whichever tab of the window holds it (the tab is shown first).
    static void digitaNaAba(QWidget& janela, const QString& nome, const QString& texto, int tecla = Qt::Key_Tab);
    // Sells an item on the open counter by its barcode (with a quantity when given), by keys.
    static void vendeItem(TfrmFrenteBD& frente, const QString& barras, const QString& quantidade = {});
    // Types the terms of the open instalment panel: three monthly instalments, no down payment
    // nor interest, each field left by Enter.
    static void parcelasMensais(TfrmFrenteBD& frente);
    // The highest stored coupon number.
    int ultimoCupom();
    // The code of the customer step 3 registers (found by its CPF).
    int codigoDoCliente();
    // Picks a menu item of an open window (by the action's object name), as the user does.
    static void itemDaJanela(QWidget& janela, const QString& nomeDaAcao);
    // The same for a window some action of the open window shows modally (queue it, then act).
    void esperaJanela(const QString& texto, const std::function<void(QDialog&)>& trabalho);
    // The report preview an action of the open window shows (queue it, then act): its picture,
    // the report saved as a PDF file by its PDF button, and the preview closed.
    void esperaPreviaEmPdf(const QString& nomeFoto, const QString& pdf);

    // --- typing and clicking ---------------------------------------------------------------
    template <class T>
    static T* campo(QWidget& janela, const QString& nome)
    {
        T* w = janela.findChild<T*>(nome);
        EXPECT_NE(w, nullptr) << "no " << nome.toStdString() << " in " << janela.objectName().toStdString();
        return w;
    }
    // Types a text into an edit (emptied first) and leaves it with a key (Tab by default).
    static void digita(QWidget* campo, const QString& texto, int tecla = Qt::Key_Tab);
    static void digita(QWidget& janela, const QString& nome, const QString& texto, int tecla = Qt::Key_Tab);
    static void clica(QAbstractButton* botao);
    static void clica(QWidget& janela, const QString& nomeOuTexto);
    // Chooses a combo box's item by (the start of) its text, as a user picks it from the list.
    static void escolhe(QWidget& janela, const QString& nome, const QString& texto);
    static void escolhe(QComboBox* lista, const QString& texto);

    // --- pictures --------------------------------------------------------------------------
    // A PNG of a window at 1366x768 into the build's tests/<pastaDasFotos>/ folder.
    void foto(QWidget& janela, const QString& nome);
    QString pastaFotos() const;
    QString pastaDasFotos = QStringLiteral("primeiro_dia");

    // --- the databases ---------------------------------------------------------------------
    // The installation's database files (C:\DriveVKQ\Dados\).
    static QString bancoArquivo(const QString& arquivo);
    // One value of a query on the installation's databases ("GERENCIA.VKQ", "Aplicativo.vkq",
    // "RECEBER.VKQ", "CAIXAVKQ.VKQ", "Danfe.vkq"), with bound parameters; on a connection of
    // the test's own, so it reads what was committed.
    QVariant valorSql(const QString& arquivo, const QString& sql, const QVariantMap& parametros = {});
    QList<QVariantList> linhasSql(const QString& arquivo, const QString& sql, const QVariantMap& parametros = {});

    // --- the peers -------------------------------------------------------------------------
    void iniciaPeers();
    // A child test program on its parent's data folder works with the parent's peers.
    void usaPeersDoPai();
    void paraPeers();
    // The emitter's stand-in: its communication folder and script.
    QString pastaEmissor, roteiroEmissor;
    std::unique_ptr<QProcess> emissor;
    void linhaEmissor(const QString& chave, const QString& valor);
    // The receipt printer (COM1) and the scale (COM2).
    std::unique_ptr<TerminalImpressora> impressora;
    std::unique_ptr<BalancaSimulada> balanca;
    QString pastaPrograma; // the program folder with the vorlen.conf that maps COM1 and COM2
    // The fake TEF manager on the PayGo exchange folders; what it received is in registroTef.
    std::unique_ptr<QProcess> gerenciadorTef;
    QString raizTef, roteiroTef, registroTef;
    // Starts it with a script (one step a line; see tests/support/gerenciador_tef). A child
    // works with the manager its parent started, on the parent's script.
    void iniciaGerenciadorTef(const QString& roteiro = {});
    bool gerenciadorDoPai = false;
    // The requests the manager received since it started, in order: each its fields by code
    // ("000-000" the kind, "002-000" the document, "012-000" the NSU ...).
    QList<QMap<QString, QString>> pedidosTef() const;
    // The script of the counter sale's card: approved with the brand of the register (further
    // options of the step after it, e.g. a delayed answer).
    QString roteiroTefVenda(const QString& opcoes = {});

    std::unique_ptr<vk::shell::ProgramaVorlen> programa;
    // The installation's databases held open while the program runs (from its start to its
    // close), so each check's own connection and each window's find them open.
    BancosAbertos bancosAbertos;
    // Called by step 7 while the program is closed, before it starts again.
    std::function<void()> comProgramaFechado;
    int numeroCaixa = 0; // the desk step 4 opened (MOVCAIXA.NRO_CAI)
    QByteArray m_simuladorAntes;
};

} // namespace vk::test
