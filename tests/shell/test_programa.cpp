#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <base/frmfuncvkq.h>
#include <data/dtmGerencia.h>
#include <data/dtmMovCaixa.h>
#include <devices/frontend/LibFiscal.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>
#include <shell/AplicacaoVorlen.h>

#include <QTranslator>
#include <shell/CopiaSeguranca.h>
#include <shell/Instalacao.h>
#include <shell/Programa.h>
#include <shell/Usuarios.h>
#include <shell/frmLocalBancos.h>
#include <shell/frmPathRegGerencia.h>
#include <shell/frmPrincipal.h>
#include <shell/frmSenha.h>
#include <platform/ui/DBSearchEdit.h>
#include <registers/products/PedidoTroca.h>
#include <registers/products/frmMercadorias_V2.h>
#include <schema/Creator.h>
#include <schema/MarcaEstrutura.h>
#include <schema/Structure.h>
#include <fiscal/nfe/EstruturaNfe.h>
#include <platform/db/Database.h>
#include <platform/db/TwoPhase.h>

#include <set>
#include <finance/receivables/frmReceberChequeDig_V2.h>
#include <registers/people/frmClientesSaldoContas_V2.h>
#include <data/dtmAplicativo.h>
#include <data/dtmClientes.h>
#include <data/dtmCaixaVKQ.h>
#include <data/ConfigGeral.h>
#include <QLineEdit>

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QFileInfo>
#include <QDir>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>

#include <stdexcept>

using namespace vk::test;
using vk::shell::ProgramaVorlen;

namespace {

QString pastaBancos()
{
    return vk::os::localPath(vk::shell::kPastaBancos);
}

QString bancoPrincipal()
{
    return QDir(pastaBancos()).filePath(QStringLiteral("Aplicativo.vkq"));
}

// Keeps the step each time the splash paints one (the close-down's backup tells its progress).
struct EtapasDoSplash : QObject {
    QStringList etapas;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->objectName() == QLatin1String("frmSplash"))
            if (auto* l = o->findChild<QLabel*>(QStringLiteral("lblEtapa")); l && l->isVisible() && etapas.value(etapas.size() - 1) != l->text())
                etapas << l->text();
        return false;
    }
};

// An installation whose five databases stand at a structure version, with its company and the
// administrator "admin" / "segredo1".
void criaInstalacaoNaVersao(int versao)
{
    using vk::schema::DbKind;
    QDir().mkpath(pastaBancos());
    for (DbKind k : {DbKind::Gerencia, DbKind::Aplicativo, DbKind::Receber, DbKind::Caixa, DbKind::Danfe}) {
        vk::db::ConnectParams params = parametrosConexao(QDir(pastaBancos()).filePath(vk::schema::defaultFileName(k)));
        params.forcedWrites = 0;
        vk::schema::createDatabase(k, params, versao);
    }
    vk::shell::CriaInstalacao({QStringLiteral("Loja Antiga"), QStringLiteral("admin"), QStringLiteral("segredo1")});
}

vk::shell::OpcoesPrograma smokeDoAdministrador()
{
    vk::shell::OpcoesPrograma o;
    o.smoke = true;
    o.usuario = QStringLiteral("admin");
    o.senha = QStringLiteral("segredo1");
    o.empresa = QStringLiteral("Loja Nova");
    o.copiaAoEncerrar = false;
    return o;
}

int contagem(vk::db::Database& db, const QString& sql)
{
    vk::db::Query q(db);
    q.setSql(sql);
    q.Open();
    return q.Fields(0).AsInteger();
}

} // namespace

class ShellPrograma : public DbFixture {};

// A fresh machine: the smoke start creates the five databases with one company and one
// administrator, logs in, opens the main window and backs everything up at close-down.
// Qt's own dialogs speak Portuguese: the file choice a report or a slip asks for included.
TEST(ShellTraducao, QtsOwnDialogsAreInBrazilianPortuguese)
{
    QTranslator t;
    ASSERT_TRUE(carregaTraducaoQt(t));
    for (const char* texto : {"Look in:", "File &name:", "Files of type:"}) {
        SCOPED_TRACE(texto);
        const QString traduzido = t.translate("QFileDialog", texto);
        EXPECT_FALSE(traduzido.isEmpty());
        EXPECT_NE(traduzido, QLatin1String(texto));
    }
}

TEST_F(ShellPrograma, FirstStartCreatesTheInstallationAndClosesWithABackup)
{
    vk::shell::OpcoesPrograma o;
    o.smoke = true;
    o.usuario = QStringLiteral("gerente");
    o.senha = QStringLiteral("abc12345");
    o.empresa = QStringLiteral("Loja do Centro");
    {
        ProgramaVorlen p;
        ASSERT_TRUE(p.inicia(o)) << p.erro().toStdString();
        ASSERT_NE(frmPrincipal, nullptr);
        EXPECT_EQ(frmPrincipal->windowTitle(), QStringLiteral("Sistema VORLEN - Versão 0.1.0"));
        EXPECT_TRUE(frmPrincipal->ativado());
        // The printer front end exists from the first activation, with the receipt printers' drivers.
        ASSERT_NE(LibFiscal, nullptr);
        EXPECT_EQ(LibFiscal->Fiscal_InitComm(QDir(vk::os::dataFolder()).filePath(QStringLiteral("cupom.prn")), 19), 1);
        EXPECT_EQ(dtmGerencia->Usuario, QStringLiteral("GERENTE"));
        EXPECT_TRUE(p.UsuarioGerente());
        ASSERT_NE(dtmMovCaixa, nullptr);
        EXPECT_TRUE(dtmMovCaixa->UsuarioGerente);
        EXPECT_EQ(dtmGerencia->CodigoEmpresa(), 1);
        EXPECT_EQ(dtmGerencia->tblEmpresa.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Loja do Centro"));
        p.encerra();
        EXPECT_TRUE(p.copia().ok) << p.copia().erros.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(p.copia().copias.size(), 5);
    }
    for (const char* f : {"GERENCIA.VKQ", "Aplicativo.vkq", "RECEBER.VKQ", "CAIXAVKQ.VKQ", "Danfe.vkq"})
        EXPECT_TRUE(QFile::exists(QDir(pastaBancos()).filePath(QLatin1String(f)))) << f;
    EXPECT_EQ(vk::shell::LocalBancoGerencial(), vk::shell::kPastaBancos + QStringLiteral("GERENCIA.VKQ"));

    // The administrator's password is the one chosen; none other opens the program.
    o.senha = QStringLiteral("errada");
    o.copiaAoEncerrar = false;
    {
        ProgramaVorlen p;
        EXPECT_FALSE(p.inicia(o));
        EXPECT_EQ(p.codigoSaida(), 1);
    }
    // The second start finds the installation and creates nothing.
    o.senha = QStringLiteral("abc12345");
    {
        ProgramaVorlen p;
        ASSERT_TRUE(p.inicia(o)) << p.erro().toStdString();
        vk::db::Query q(dtmGerencia->mainDb);
        q.setSql(QStringLiteral("SELECT (SELECT COUNT(*) FROM EMPRESA), (SELECT COUNT(*) FROM USUARIO), (SELECT COUNT(*) FROM PATHIB) FROM RDB$DATABASE"));
        q.Open();
        EXPECT_EQ(q.Fields(0).AsInteger(), 1);
        EXPECT_EQ(q.Fields(1).AsInteger(), 1);
        EXPECT_EQ(q.Fields(2).AsInteger(), 4);
        p.encerra();
    }
}

// A run keeps a record beside its databases while it lasts. A program stopped without its close
// (a kill, a power cut) leaves it behind, and the next start checks those databases as after a
// stopped commit before anything uses them, then removes it.
TEST_F(ShellPrograma, TheRecordARunLeftMakesTheNextStartCheckTheDatabases)
{
    const QDir bancos(pastaBancos());
    const auto registros = [&bancos] { return bancos.entryList({QStringLiteral("vorlen2pc-*")}, QDir::Files); };
    QProcess morto;
    morto.start(QStringLiteral("true"), {});
    const qint64 pid = morto.processId();
    morto.waitForFinished();
    const QString deixado = QStringLiteral("vorlen2pc-%1-1-1.txt").arg(pid);
    {
        ProgramaVorlen p;
        ASSERT_TRUE(p.inicia(smokeDoAdministrador())) << p.erro().toStdString();
        const QStringList durante = registros();
        ASSERT_EQ(durante.size(), 1);
        QFile f(bancos.filePath(durante.front()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray texto = f.readAll();
        EXPECT_TRUE(texto.contains("Aplicativo.vkq\t0")) << texto.toStdString();
        // The same record as a program that no longer runs left it.
        ASSERT_TRUE(QFile::copy(bancos.filePath(durante.front()), bancos.filePath(deixado)));
        p.encerra();
    }
    EXPECT_EQ(registros(), QStringList{deixado});
    {
        ProgramaVorlen p;
        ASSERT_TRUE(p.inicia(smokeDoAdministrador())) << p.erro().toStdString();
        EXPECT_FALSE(QFile::exists(bancos.filePath(deixado)));
        EXPECT_FALSE(QFile::exists(bancos.filePath(deixado + QStringLiteral(".conferidos"))));
        EXPECT_EQ(vk::db::takeLimboNotices(), QStringList());
        p.encerra();
    }
    EXPECT_EQ(registros(), QStringList());
}

// A new installation's first cheque, typed from the menu item; the customer windows' door to
// the account history is open while the program runs and closed with it.
TEST_F(ShellPrograma, ANewInstallationRegistersACheckFromItsMenuItem)
{
    {
        ProgramaVorlen p;
        ASSERT_TRUE(p.inicia(smokeDoAdministrador())) << p.erro().toStdString();
        EXPECT_TRUE(static_cast<bool>(TfrmClientesSaldoContas_V2::abreContasJaPagas));
        vk::db::Database receber;
        receber.connect(parametrosConexao(QDir(pastaBancos()).filePath(QStringLiteral("RECEBER.VKQ"))));
        {
            vk::db::Transaction t(receber);
            vk::db::Query q(receber, QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (1, 'PRIMEIRO CLIENTE', 'A')"), {}, &t);
            q.ExecSQL();
            ASSERT_TRUE(t.commit());
        }
        dtmAplicativo->INSERTFILE(QStringLiteral("VENDEDORES"), {QStringLiteral("COD_VEN"), QStringLiteral("1"), QStringLiteral("NOM_VEN"), QStringLiteral("CAIXA")});
        ASSERT_TRUE(dtmAplicativo->dtmCommit());
        dialogs.inspect([&](QDialog& janela) {
            auto& f = static_cast<TfrmReceberChequeDig_V2&>(janela);
            f.btnIncluirClick();
            f.edtCliente->setText(QStringLiteral("1"));
            f.edtClienteExit();
            f.edtVend->setText(QStringLiteral("1"));
            f.edtBanco->setText(QStringLiteral("341"));
            f.edtAgencia->setText(QStringLiteral("100"));
            f.edtConta->setText(QStringLiteral("12345-6"));
            f.edtchq->setText(QStringLiteral("850"));
            f.edtValor->setText(QStringLiteral("250,00"));
            dialogs.expect(QStringLiteral("Confirma cheque?")).click(QStringLiteral("Confirma"));
            f.btnSalvarClick();
        }).accept();
        frmPrincipal->executaItem(QStringLiteral("LancamentodeCheques1"));
        EXPECT_EQ(contagem(receber, QStringLiteral("SELECT COUNT(*) FROM CHEQUES WHERE NOM_CHQ = 'PRIMEIRO CLIENTE' AND VLR_CHQ = 250")), 1);
        EXPECT_EQ(contagem(receber, QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER WHERE TIPO_OP = 'CHEQUE' AND VLR_SALDO = 250")), 1);
        receber.disconnect();
        p.encerra();
    }
    EXPECT_FALSE(static_cast<bool>(TfrmClientesSaldoContas_V2::abreContasJaPagas));
}

// The invoice list from its menu item: an invoice on instalments tests the customer's credit
// through the customer register, so the register is there while the list is open (it was not,
// and confirming such an invoice ended in "Módulo de dados não criado: dtmClientes").
TEST_F(ShellPrograma, TheInvoiceListOpensWithTheCustomerRegisterItsCreditTestReads)
{
    ProgramaVorlen p;
    ASSERT_TRUE(p.inicia(smokeDoAdministrador())) << p.erro().toStdString();
    ASSERT_EQ(dtmClientes, nullptr) << "the main window keeps no customer register of its own";
    bool comClientes = false;
    dialogs.inspect([&](QDialog&) { comClientes = dtmClientes != nullptr && Contexto::doPrograma().atual(&Contexto::clientes) != nullptr; })
        .accept();
    frmPrincipal->executaItem(QStringLiteral("NOTAFISCAL2"));
    EXPECT_TRUE(comClientes);
    EXPECT_EQ(dtmClientes, nullptr) << "the list's own register goes with it";
    p.encerra();
}

// The settings window opened from its menu item reaches the cash book, whichever window made
// its module: the money-account lists show the cash book's accounts, and the general cash book
// is switched on there.
TEST_F(ShellPrograma, TheSettingsWindowListsTheCashBookAccountsAndSwitchesTheCashBookOn)
{
    ProgramaVorlen p;
    ASSERT_TRUE(p.inicia(smokeDoAdministrador())) << p.erro().toStdString();
    {
        vk::db::Database caixa;
        caixa.connect(parametrosConexao(QDir(pastaBancos()).filePath(QStringLiteral("CAIXAVKQ.VKQ"))));
        vk::db::Transaction t(caixa);
        vk::db::Query q(caixa, QStringLiteral("INSERT INTO CONTAS_DINHEIRO (COD_CON, NOM_CON) VALUES (7, 'BANCO DA LOJA')"), {}, &t);
        q.ExecSQL();
        ASSERT_TRUE(t.commit());
    }
    QStringList contas;
    bool ligou = false;
    dialogs.inspect([&](QDialog& janela) {
        auto* lista = janela.findChild<QComboBox*>(QStringLiteral("pc_Pag_Din"));
        ASSERT_NE(lista, nullptr);
        for (int i = 0; i < lista->count(); ++i) contas << lista->itemText(i);
        lista->setCurrentIndex(lista->findText(QStringLiteral("BANCO DA LOJA")));
        auto* livro = janela.findChild<QCheckBox*>(QStringLiteral("chk4CaixaGeral"));
        ASSERT_NE(livro, nullptr);
        EXPECT_EQ(livro->text(), QStringLiteral("Habilitar caixa geral"));
        EXPECT_FALSE(livro->isChecked());
        livro->click();
        ligou = livro->isChecked();
        dialogs.expect(QStringLiteral("Confirma configuração e sair?")).click(QStringLiteral("Confirma"));
        auto* ok = janela.findChild<QAbstractButton*>(QStringLiteral("btnOk"));
        ASSERT_NE(ok, nullptr);
        ok->click();
    });
    frmPrincipal->executaItem(QStringLiteral("ConfiguracoesGerais1"));
    EXPECT_TRUE(contas.contains(QStringLiteral("BANCO DA LOJA"))) << contas.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(ligou);
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("chk4CaixaGeral")), QStringLiteral("SIM"));
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("pc_Pag_Din")), QStringLiteral("7"));
    EXPECT_EQ(dtmCaixaVKQ, nullptr); // the screen's module went with it
    p.encerra();
}

// What `make run` does on a machine with a display: the first-start form, the login, then the
// shop's own data.
TEST_F(ShellPrograma, InteractiveFirstStartAsksForTheAdministratorThenLogsIn)
{
    dialogs.expect("Primeira execução").fill("edtEmpresa", "Mercado Bom Preço").fill("edtUsuario", "dono")
        .fill("edtSenha", "senha-forte").fill("edtConfirma", "senha-forte").click("Confirma");
    dialogs.expect("Acesso ao sistema").fill("edtUsuario", "dono").fill("edtSenha", "senha-forte").click("Confirma");
    dialogs.expect("Dados da empresa")
        .inspect([](QDialog& d) { EXPECT_EQ(d.findChild<QLineEdit*>("edtNome")->text(), QStringLiteral("Mercado Bom Preço")); })
        .fill("edtEndereco", "Rua do Comércio, 150").fill("edtCidade", "Ijuí")
        .inspect([](QDialog& d) { d.findChild<QComboBox*>("cbUf")->setCurrentText(QStringLiteral("RS")); })
        .fill("edtCep", "98700-000").fill("edtCnpj", "11.222.333/0001-81").click("Salvar");
    vk::shell::OpcoesPrograma o;
    o.copiaAoEncerrar = false;
    ProgramaVorlen p;
    ASSERT_TRUE(p.inicia(o)) << p.erro().toStdString();
    ASSERT_NE(frmPrincipal, nullptr);
    EXPECT_TRUE(frmPrincipal->isVisible());
    EXPECT_EQ(dtmGerencia->Usuario, QStringLiteral("DONO"));
    EXPECT_EQ(dtmGerencia->tblEmpresa.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Mercado Bom Preço"));
    EXPECT_EQ(dtmGerencia->tblEmpresa.FieldByName(QStringLiteral("CIDADEUF")).AsString(), QStringLiteral("Ijuí - RS"));
    EXPECT_EQ(dtmGerencia->tblEmpresa.FieldByName(QStringLiteral("CNPJ")).AsString(), QStringLiteral("11.222.333/0001-81"));
    p.encerra();
    // The NF-e issuer of the fiscal settings is the company.
    vk::db::Database nfe;
    nfe.connect(parametrosConexao(vk::os::localPath(vk::shell::kPastaBancos + QStringLiteral("Danfe.vkq"))));
    EXPECT_EQ(contagem(nfe, QStringLiteral("SELECT COUNT(*) FROM CONFIGNFE WHERE CNPJ_EMI = '11.222.333/0001-81' AND "
                                           "COD_MUN_EMI = 4310207")),
              1);
    nfe.disconnect();
    EXPECT_EQ(frmPrincipal, nullptr);
    EXPECT_EQ(dtmGerencia, nullptr);
}

// An installation older than the program: the start backs up the databases the upgrade changes
// under their pre-upgrade names, upgrades them and logs the user in; the next start finds them
// current and copies nothing.
TEST_F(ShellPrograma, AnOlderInstallationIsBackedUpUpgradedAndLogsIn)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gbak")).isEmpty()) GTEST_SKIP() << "gbak is not installed";
    criaInstalacaoNaVersao(vk::schema::kVersaoBase);
    const auto o = smokeDoAdministrador();
    QString copiaPrincipal;
    {
        ProgramaVorlen p;
        ASSERT_TRUE(p.inicia(o)) << p.erro().toStdString();
        EXPECT_EQ(p.versaoEncontrada(), vk::schema::kVersaoBase);
        ASSERT_TRUE(p.copiaAntesDaAtualizacao().ok) << p.copiaAntesDaAtualizacao().erros.join(QLatin1Char('\n')).toStdString();
        QStringList nomes;
        for (const QString& c : p.copiaAntesDaAtualizacao().copias) {
            nomes << QFileInfo(c).fileName().section(QStringLiteral("_antes_da_atualizacao_451_"), 0, 0);
            if (nomes.last() == QLatin1String("Aplicativo")) copiaPrincipal = c;
        }
        EXPECT_EQ(nomes, (QStringList{QStringLiteral("Aplicativo"), QStringLiteral("RECEBER"), QStringLiteral("Danfe")}));
        EXPECT_TRUE(p.atualizacao().startsWith(QStringLiteral("Atualizacoes executadas =  452, 453,"))) << p.atualizacao().toStdString();
        EXPECT_FALSE(p.atualizacao().contains(QStringLiteral("com erro"))) << p.atualizacao().toStdString();
        EXPECT_EQ(dtmGerencia->Usuario, QStringLiteral("ADMIN"));
        ASSERT_NE(frmPrincipal, nullptr);
        EXPECT_TRUE(frmPrincipal->ativado());
        EXPECT_EQ(contagem(dtmAplicativo->mainDb, QStringLiteral("SELECT COUNT(*) FROM FORMAPAGAMENTO")), 9);
        p.encerra();
    }
    EXPECT_EQ(vk::shell::VersaoDaEstrutura(bancoPrincipal()), vk::schema::kVersaoAtual);
    // The copy holds the main database as it was before the upgrade.
    const QString restaurado = QDir(folder()).filePath(QStringLiteral("restaurado.vkq"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("gbak"), {QStringLiteral("-c"), copiaPrincipal, restaurado}), 0);
    EXPECT_EQ(vk::shell::VersaoDaEstrutura(restaurado), vk::schema::kVersaoBase);

    ProgramaVorlen p;
    ASSERT_TRUE(p.inicia(o)) << p.erro().toStdString();
    EXPECT_EQ(p.versaoEncontrada(), vk::schema::kVersaoAtual);
    EXPECT_TRUE(p.copiaAntesDaAtualizacao().copias.isEmpty());
    // Every database holds the program's marker: no structure work runs.
    EXPECT_TRUE(p.bancosPendentes().empty());
    EXPECT_TRUE(p.atualizacao().isEmpty()) << p.atualizacao().toStdString();
    p.encerra();
}

namespace {

// The statements and reads a start runs on each database, by file name.
std::map<QString, int> comandosDaPartida(const vk::shell::OpcoesPrograma& o, std::set<vk::schema::DbKind>& pendentes)
{
    std::map<QString, int> n;
    const auto conta = [&n](const QString& banco) { ++n[QFileInfo(banco).fileName()]; };
    vk::db::setStatementHook([&conta](const QString& banco, const QString&, const QVariantMap&) { conta(banco); });
    vk::db::setReadHook([&conta](const QString& banco, const QString&, const QVariantMap&, int) { conta(banco); });
    {
        ProgramaVorlen p;
        const bool ok = p.inicia(o);
        vk::db::setStatementHook({});
        vk::db::setReadHook({});
        EXPECT_TRUE(ok) << p.erro().toStdString();
        pendentes = p.bancosPendentes();
        p.encerra();
    }
    return n;
}

QString marcaDe(const char* arquivo)
{
    vk::db::Database db;
    db.connect(parametrosConexao(QDir(pastaBancos()).filePath(QLatin1String(arquivo))));
    const QString m = vk::schema::marcaGravada(db);
    db.disconnect();
    return m;
}

void trocaMarca(const char* arquivo, const QString& marca)
{
    vk::db::Database db;
    db.connect(parametrosConexao(QDir(pastaBancos()).filePath(QLatin1String(arquivo))));
    db.executeImmediate(QStringLiteral("COMMENT ON DATABASE IS '%1'").arg(marca));
    db.disconnect();
}

} // namespace

// A first start on an empty folder does every database's structure work and seeds every default,
// then marks each database; a start on current databases skips the work; a fiscal database
// restored from an older copy beside a current main one gets its chain alone, and a main
// database whose marker is older gets its defaults alone.
TEST_F(ShellPrograma, TheStructureWorkRunsOnlyOnADatabaseWhoseMarkerIsNotTheProgramsOwn)
{
    using vk::schema::DbKind;
    const auto o = smokeDoAdministrador();
    std::set<DbKind> pendentes;
    comandosDaPartida(o, pendentes);
    EXPECT_EQ(pendentes, (std::set<DbKind>{DbKind::Aplicativo, DbKind::Receber, DbKind::Caixa, DbKind::Danfe}));
    {
        vk::db::Database m;
        m.connect(parametrosConexao(bancoPrincipal()));
        EXPECT_EQ(contagem(m, QStringLiteral("SELECT COUNT(*) FROM FORMAPAGAMENTO")), 9);
        EXPECT_EQ(contagem(m, QStringLiteral("SELECT COUNT(*) FROM NATUREZA")), 9);
        EXPECT_EQ(contagem(m, QStringLiteral("SELECT COUNT(*) FROM VENDEDORES")), 1);
        EXPECT_EQ(contagem(m, QStringLiteral("SELECT COUNT(*) FROM DEPARTAMENTOS")), 1);
        EXPECT_GT(contagem(m, QStringLiteral("SELECT COUNT(*) FROM MENU_GRID_RAPIDO_ORDEM")), 0);
        EXPECT_EQ(contagem(m, QStringLiteral("SELECT COUNT(*) FROM CONFIG_GERAL WHERE CAMPO_REF = 'EDTNRONIVEISCAIXA' AND CAMPO_VALOR = '01'")), 1);
        m.disconnect();
        vk::db::Database r, c;
        r.connect(parametrosConexao(QDir(pastaBancos()).filePath(QStringLiteral("RECEBER.VKQ"))));
        EXPECT_EQ(contagem(r, QStringLiteral("SELECT COUNT(*) FROM CATCLIENTES")), 1);
        r.disconnect();
        c.connect(parametrosConexao(QDir(pastaBancos()).filePath(QStringLiteral("CAIXAVKQ.VKQ"))));
        EXPECT_GT(contagem(c, QStringLiteral("SELECT COUNT(*) FROM CONTASC")), 0);
        c.disconnect();
    }
    const QString programa = vk::schema::marcaDoPrograma();
    for (const char* f : {"Aplicativo.vkq", "RECEBER.VKQ", "CAIXAVKQ.VKQ", "Danfe.vkq"}) EXPECT_EQ(marcaDe(f), programa) << f;

    // Current databases: nothing of the structure work runs.
    const std::map<QString, int> atual = comandosDaPartida(o, pendentes);
    EXPECT_TRUE(pendentes.empty());

    // The fiscal database as it ships (an older copy): its chain runs alone and marks it.
    const QString danfe = QDir(pastaBancos()).filePath(QStringLiteral("Danfe.vkq"));
    ASSERT_TRUE(QFile::remove(danfe));
    vk::nfe::EstruturaNfe::criaBancoDeFabrica(parametrosConexao(danfe));
    std::map<QString, int> fiscal = comandosDaPartida(o, pendentes);
    EXPECT_EQ(pendentes, std::set<DbKind>{DbKind::Danfe});
    EXPECT_GT(fiscal[QStringLiteral("Danfe.vkq")], atual.count(QStringLiteral("Danfe.vkq")) ? atual.at(QStringLiteral("Danfe.vkq")) + 20 : 20);
    EXPECT_EQ(marcaDe("Danfe.vkq"), programa);
    {
        vk::db::Database f;
        f.connect(parametrosConexao(danfe));
        EXPECT_GT(contagem(f, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")), 3);
        f.disconnect();
    }

    // A main database marked by an older program: its defaults run again, the others stay.
    trocaMarca("Aplicativo.vkq", QStringLiteral("Vorlen estrutura %1-0000000000000000").arg(vk::schema::kVersaoAtual));
    std::map<QString, int> principal = comandosDaPartida(o, pendentes);
    EXPECT_EQ(pendentes, std::set<DbKind>{DbKind::Aplicativo});
    // The main database's defaults ran: far more of its statements than the fiscal chain alone
    // reads there.
    EXPECT_GT(principal[QStringLiteral("Aplicativo.vkq")], fiscal[QStringLiteral("Aplicativo.vkq")] + 20);
    EXPECT_GT(principal[QStringLiteral("Aplicativo.vkq")], atual.at(QStringLiteral("Aplicativo.vkq")) + 20);
    EXPECT_EQ(principal[QStringLiteral("Danfe.vkq")], atual.count(QStringLiteral("Danfe.vkq")) ? atual.at(QStringLiteral("Danfe.vkq")) : 0);
    EXPECT_EQ(marcaDe("Aplicativo.vkq"), programa);
    comandosDaPartida(o, pendentes);
    EXPECT_TRUE(pendentes.empty());
}

// A main database made by a newer program is refused before the program writes anything to it:
// no default row is seeded, its version stays, and nothing is left beside it.
TEST_F(ShellPrograma, ANewerMainDatabaseIsRefusedUntouched)
{
    criaInstalacaoNaVersao(vk::schema::kVersaoAtual);
    {
        auto db = connect(bancoPrincipal());
        db->executeImmediate(QStringLiteral("SET GENERATOR CONTROLA_ATUALIZACAO_DADOS TO 9000"));
        db->disconnect();
    }
    const QStringList arquivos = QDir(pastaBancos()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    {
        ProgramaVorlen p;
        EXPECT_FALSE(p.inicia(smokeDoAdministrador()));
        EXPECT_EQ(p.codigoSaida(), 1);
        EXPECT_TRUE(p.erro().contains(QStringLiteral("versão 9000 da estrutura, mais nova que a deste programa (%1)")
                                          .arg(vk::schema::kVersaoAtual)))
            << p.erro().toStdString();
    }
    {
        auto db = connect(bancoPrincipal());
        EXPECT_EQ(contagem(*db, QStringLiteral("SELECT GEN_ID(CONTROLA_ATUALIZACAO_DADOS, 0) FROM RDB$DATABASE")), 9000);
        EXPECT_EQ(contagem(*db, QStringLiteral("SELECT COUNT(*) FROM FORMAPAGAMENTO")), 0);
        db->disconnect();
    }
    EXPECT_EQ(QDir(pastaBancos()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), arquivos);
}

// The first task of a new installation: the product register lists its sort orders, a product
// is saved with the defaults the register offers, and the quick search finds it by name.
TEST_F(ShellPrograma, ANewInstallationSavesItsFirstProductAndFindsItByName)
{
    ProgramaVorlen p;
    ASSERT_TRUE(p.inicia(smokeDoAdministrador())) << p.erro().toStdString();
    EXPECT_EQ(p.atualizacao(), QStringLiteral("Atualizacoes executadas = "));
    vk::db::Database& db = dtmAplicativo->mainDb;
    EXPECT_EQ(contagem(db, QStringLiteral("SELECT COUNT(*) FROM FORMAPAGAMENTO")), 9);
    // The whole NCM and CEST lists shipped beside the program.
    EXPECT_EQ(contagem(db, QStringLiteral("SELECT COUNT(*) FROM NCM")), 10072);
    EXPECT_EQ(contagem(db, QStringLiteral("SELECT COUNT(*) FROM CEST")), 1145);
    // The customer, coupon and sales-order searches (the order's items beside it) have their
    // statements from the first day.
    EXPECT_EQ(contagem(db, QStringLiteral("SELECT COUNT(*) FROM MENU_GRID_RAPIDO WHERE nome_da_opcao IN ('frmbuscacliente', 'frmbuscacupom', "
                                          "'frmbuscapacote', 'frmbuscapacote_itens') AND script_sql <> ''")),
              4);
    {
        TFrmMercadorias_V2 form(Contexto::doPrograma(), *dtmAplicativo); // as the menu opens it
        form.show();
        QStringList ordens;
        for (int i = 0; i < form.edtOrdem->count(); ++i) ordens << form.edtOrdem->itemText(i);
        EXPECT_EQ(ordens, (QStringList{QStringLiteral("Código"), QStringLiteral("Código de barras"),
                                       QStringLiteral("Nome do produto"), QStringLiteral("Referência")}));
        EXPECT_EQ(form.edtOrdem->currentText(), QStringLiteral("Nome do produto"));
        int codigos[2] = {};
        int n = 0;
        for (const char* nome : {"FEIJAO PRETO 1KG", "ARROZ AGULHINHA 5KG"}) {
            form.btnIncluirClick();
            for (const char* coluna : {"NOM_MER", "APE_CUP"})
                qobject_cast<QLineEdit*>(form.campo(QLatin1String(coluna)))->setText(QLatin1String(nome));
            ASSERT_TRUE(form.btnSalvaMerClick()) << nome;
            codigos[n++] = form.ultimoCodigoGravado;
        }
        EXPECT_EQ(contagem(db, QStringLiteral("SELECT COUNT(*) FROM MERCADORIAS WHERE DEP_MER = 1 AND COD_TRI_ICM = 1")), 2);
        ASSERT_TRUE(form.edtPesquisa->search(QStringLiteral("FEIJ")));
        EXPECT_EQ(form.chaveAtual(), codigos[0]);
        ASSERT_TRUE(form.edtPesquisa->search(QStringLiteral("ARR")));
        EXPECT_EQ(form.chaveAtual(), codigos[1]);
    }
    // A transfer order's print reaches the graphic layouts' transfer page, in the preview.
    ASSERT_TRUE(vk::estoque::imprimeTrocaHook);
    {
        vk::test::ScriptedDialogs dialogs;
        QString aberta;
        dialogs.inspect([&](QDialog& d) { aberta = d.objectName(); }).accept();
        vk::estoque::ImpressaoTroca troca;
        troca.legendas[QStringLiteral("lblNro")] = QStringLiteral("Nro: 1");
        troca.linhas.append({{QStringLiteral("cod_mer"), 1}, {QStringLiteral("ape_mer"), QStringLiteral("FEIJAO PRETO 1KG")}});
        vk::estoque::imprimeTrocaHook(troca);
        EXPECT_EQ(aberta, QStringLiteral("PreviewWindow"));
    }
    p.encerra();
    EXPECT_FALSE(vk::estoque::imprimeTrocaHook);
}

TEST_F(ShellPrograma, FirstStartRefusesAMissingOrShortPassword)
{
    vk::shell::OpcoesPrograma o;
    o.smoke = true;
    o.usuario = QStringLiteral("admin");
    o.senha = QStringLiteral("123");
    o.empresa = QStringLiteral("Loja");
    ProgramaVorlen p;
    EXPECT_FALSE(p.inicia(o));
    EXPECT_EQ(p.codigoSaida(), 1);
    EXPECT_TRUE(p.erro().contains(QLatin1String("pelo menos 6")));
    EXPECT_FALSE(QFile::exists(QDir(pastaBancos()).filePath(QStringLiteral("GERENCIA.VKQ"))));
}

TEST_F(ShellPrograma, BackupWithGbakRestoresWithItsRows)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gbak")).isEmpty()) GTEST_SKIP() << "gbak is not installed";
    const QString banco = database(vk::schema::DbKind::Gerencia);
    {
        auto db = connect(banco);
        vk::db::Query q(*db);
        q.setSql(QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOME) VALUES (7, :n)"));
        q.setParam(QStringLiteral("n"), QStringLiteral("Padaria São João; rm -rf $HOME"));
        q.ExecSQL();
        ASSERT_TRUE(db->transaction().commit());
    }
    // A folder with blanks and shell characters stays one argument.
    const QString destino = QDir(folder()).filePath(QStringLiteral("cópias $(x) 'a'"));
    const QDate quarta(2026, 3, 18);
    const auto r = vk::shell::ExecutaCopiaSeguranca({banco}, destino, quarta);
    ASSERT_TRUE(r.ok) << r.erros.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(r.copias.size(), 1);
    EXPECT_TRUE(r.copias.first().endsWith(QLatin1String("/gerencia_Quarta.fbk")));

    const QString restaurado = QDir(folder()).filePath(QStringLiteral("restaurado.fdb"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("gbak"), {QStringLiteral("-c"), r.copias.first(), restaurado}), 0);
    auto db = connect(restaurado);
    vk::db::Query q(*db);
    q.setSql(QStringLiteral("SELECT NOME FROM EMPRESA WHERE CODIGO = 7"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral("Padaria São João; rm -rf $HOME"));
}

TEST_F(ShellPrograma, TheCloseShowsEachDatabaseItBacksUp)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gbak")).isEmpty()) GTEST_SKIP() << "gbak is not installed";
    dialogs.expect("Primeira execução").fill("edtEmpresa", "Mercado Bom Preço").fill("edtUsuario", "dono")
        .fill("edtSenha", "senha-forte").fill("edtConfirma", "senha-forte").click("Confirma");
    dialogs.expect("Acesso ao sistema").fill("edtUsuario", "dono").fill("edtSenha", "senha-forte").click("Confirma");
    dialogs.expect("Dados da empresa")
        .fill("edtEndereco", "Rua do Comércio, 150").fill("edtCidade", "Ijuí")
        .inspect([](QDialog& d) { d.findChild<QComboBox*>("cbUf")->setCurrentText(QStringLiteral("RS")); })
        .fill("edtCep", "98700-000").fill("edtCnpj", "11.222.333/0001-81").click("Salvar");
    ProgramaVorlen p;
    ASSERT_TRUE(p.inicia(vk::shell::OpcoesPrograma{})) << p.erro().toStdString();
    EtapasDoSplash splash;
    qApp->installEventFilter(&splash);
    p.encerra();
    qApp->removeEventFilter(&splash);
    ASSERT_TRUE(p.copia().ok) << p.copia().erros.join(QLatin1Char('\n')).toStdString();
    const int n = int(p.copia().copias.size());
    ASSERT_GE(n, 2);
    // One step per database, numbered, before its copy is made.
    ASSERT_EQ(splash.etapas.size(), n) << splash.etapas.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(splash.etapas.first(), QStringLiteral("Cópia de segurança: GERENCIA.VKQ (1 de %1)").arg(n));
    EXPECT_TRUE(splash.etapas.last().endsWith(QStringLiteral("(%1 de %1)").arg(n))) << splash.etapas.last().toStdString();
}

TEST_F(ShellPrograma, BackupWithoutTheToolSaysSoAndWritesNothing)
{
    const auto r = vk::shell::ExecutaCopiaSeguranca({database(vk::schema::DbKind::Gerencia)}, folder(), QDate(2026, 3, 18),
                                                    QStringLiteral("gbak-que-nao-existe"));
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.erros.size(), 1);
    EXPECT_TRUE(r.erros.first().contains(QStringLiteral("não encontrado")));
    EXPECT_TRUE(r.copias.isEmpty());
    EXPECT_EQ(vk::shell::NomeDoDiaDaCopia(QDate(2026, 3, 15)), QStringLiteral("Domingo"));
}

TEST_F(ShellPrograma, ManagementLocationFormWritesTheIniInTheThreeForms)
{
    struct Caso {
        const char* radio;
        const char* servidor;
        const char* esperado;
    } casos[] = {
        {"rdLocal", "", "localHost:/dados/GERENCIA.VKQ"},
        {"rdServidor", "srv01", "srv01:/dados/GERENCIA.VKQ"},
        {"rdArquivo", "", "/dados/GERENCIA.VKQ"},
    };
    for (const Caso& c : casos) {
        TfrmPathRegGerencia form;
        auto& a = dialogs.click(QLatin1String(c.radio));
        if (*c.servidor) a.fill("edtServidor", QLatin1String(c.servidor));
        a.fill("edtPath", "/dados/GERENCIA.VKQ").fill("edtUnidade", "F:").click("Salvar");
        ASSERT_EQ(vk::ui::execModal(form), QDialog::Accepted);
        EXPECT_EQ(vk::shell::LocalBancoGerencial(), QLatin1String(c.esperado));
        TfrmPathRegGerencia relido;
        EXPECT_EQ(relido.pathIb(), QLatin1String(c.esperado)) << c.radio;
    }
    EXPECT_EQ(IniLeValor(vk::shell::ArquivoIni(), QStringLiteral("IBGERENCIA"), QStringLiteral("UNIDADE SERVIDOR")), QStringLiteral("F:"));
}

TEST(ShellServidor, OnlyAServerOnThisMachineIsRestarted)
{
    EXPECT_TRUE(vk::shell::ServidorLocal(QStringLiteral("localHost:C:\\dados\\GERENCIA.VKQ")));
    EXPECT_TRUE(vk::shell::ServidorLocal(QStringLiteral("127.0.0.1/3050:/dados/g.vkq")));
    EXPECT_FALSE(vk::shell::ServidorLocal(QStringLiteral("srv01:/dados/g.vkq")));
    EXPECT_FALSE(vk::shell::ServidorLocal(QStringLiteral("C:\\DriveVKQ\\Dados\\GERENCIA.VKQ")));
}

TEST(ShellErros, AnUncaughtExceptionIsShownAsSystemErrorAndTheProgramGoesOn)
{
    vk::test::ScriptedDialogs dialogs;
    dialogs.expect("Erro de sistema").expect("arquivo de remessa bloqueado").click("OK");
    EXPECT_FALSE(ExecutaProtegido([] { throw std::runtime_error("arquivo de remessa bloqueado"); }));
    EXPECT_TRUE(ExecutaProtegido([] {}));
}

class ShellSenhaVendas : public DataModulesFixture {};

TEST_F(ShellSenhaVendas, StoresTheSalesPasswordEncipheredForTheSettingsToReadBack)
{
    {
        TfrmSenha form(*aplicativo);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Senha para Liberação de Vendas"));
        dialogs.fill("edtSenha", "libera1").fill("edtConfirma", "libera2").click("Confirmar")
            .fill("edtSenha", "liberação123").fill("edtConfirma", "liberação123").click("Confirmar")
            .fill("edtSenha", "libera123456").fill("edtConfirma", "libera123456").click("Confirmar");
        dialogs.expect(QString::fromUtf8(kMsgSenhaNaoConfere)).click("OK");
        // Twelve letters with two accents are fourteen bytes: more than the column holds enciphered.
        dialogs.expect(QString::fromUtf8(kMsgSenhaLonga).arg(12)).click("OK");
        ASSERT_EQ(vk::ui::execModal(form), QDialog::Accepted);
    }
    vk::db::Query q(aplicativo->mainDb);
    q.setSql(QStringLiteral("SELECT MENS_CUPOM1 FROM CONFIG WHERE NRO_HD = 'SENHA'"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    const QString guardada = q.Fields(0).AsString();
    EXPECT_FALSE(guardada.contains(QLatin1String("libera")));
    EXPECT_LE(guardada.size(), 40);
    EXPECT_EQ(config->Trata_senha(guardada, QStringLiteral("D")), QStringLiteral("libera123456"));
}

class ShellLocalBancos : public DataModulesFixture {};

TEST_F(ShellLocalBancos, AMissingAliasShowsTheLocationFormAndReadsTheRowAgain)
{
    TfrmLocalBancos::instala();
    dialogs.expect("Localização dos bancos de dados").fill("edtPath", "C:\\Lojas\\Receber\\").click("Salvar").click("Fechar");
    EXPECT_EQ(pathIB->LoadPathIb(QStringLiteral("IBVORLEN_R")), QStringLiteral("C:\\Lojas\\Receber\\"));
    // Found now: no form.
    EXPECT_EQ(pathIB->LoadPathIb(QStringLiteral("ibvorlen_r")), QStringLiteral("C:\\Lojas\\Receber\\"));
}
