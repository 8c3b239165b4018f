// Deleting an invoice issued as NF-e, with the console and the emitter's stand-in (a process): an
// authorised document (state 4) is cancelled first and its number kept out of the pool; an
// invoice numbered but never sent (state 0) gives its number back without a question; a
// manifest's invoice is refused before the console is reached; and a process killed after the
// cancellation leaves the invoice whole, deleted by the next attempt without a second cancel.
#include "NotaFixture.h"

#include <tests/fiscal/ProcessoEmissor.h>
#include <tests/support/ProcessoFilho.h>

#include <core/TabelasIbge.h>
#include <data/dtmNFE.h>
#include <fiscal/nfe/RelogioNfe.h>
#include <fiscal/nfe/TextoNfe.h>
#include <fiscal/nfe/TrocaEmissor.h>
#include <fiscal/nfe/frmNFE_2G.h>
#include <fiscal/nfe/frmPrintNotasQel.h>
#include <platform/db/Query.h>
#include <platform/db/TwoPhase.h>
#include <platform/os/Drives.h>
#include <sales/invoices/ExclusaoNota.h>
#include <sales/invoices/frmVendasBDv40_v2.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QToolButton>

#include <csignal>
#include <cstdio>

namespace {

using vk::Decimal;
using namespace vk::notas;
using vk::db::TwoPhaseStep;

class ExclusaoNfe : public vk::test::NotaFixture {
protected:
    void SetUp() override
    {
        NotaFixture::SetUp();
        if (HasFatalFailure()) return;
        const QString programa = vk::os::programFolder();
        vk::os::setProgramFolder(QString()); // the IBGE lists of the program's own folder
        ibge.CreateFileEstadoCidade();
        vk::os::setProgramFolder(programa);
        com = folder() + QStringLiteral("/com/");
        roteiroPath = folder() + QStringLiteral("/roteiro.txt");
        relogioNfe.m_agora = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 15));
        if (bancosDoPai()) {
            criaConsole();
            return;
        }
        QDir().mkpath(com + QStringLiteral("-fil"));
        QDir().mkpath(com + QStringLiteral("-resp"));
        nfe->dtmConectBanco(true);
        nfe->INSERTFILE(QStringLiteral("CONFIGNFE"),
                        {"NOM_EMI", "MERCADO BOA VISTA LTDA", "FAN_EMI", "BOA VISTA", "CNPJ_EMI", "11.222.333/0001-81", "PATH_COMUNICACAO", com,
                         "COD_UF_EMI", "43", "UF_EMI", "RS", "MUN_EMI", "PORTO ALEGRE", "COD_MUN_EMI", "4314902", "COD_REG_TRIB", "3", "TIPO_EMI",
                         "J", "NRO_COPIAS1", "1", "CONTINGENCIA", "1", "END_EMI", "RUA DAS FLORES", "NRO_END_EMI", "120", "BAI_EMI", "CENTRO",
                         "CEP_EMI", "90010-000", "IE_EMI", "0960001234"});
        ASSERT_TRUE(nfe->dtmNFECommit());
        criaConsole();
        ajuste(QStringLiteral("edtModeloNota"), QStringLiteral("7"));
        sql(QStringLiteral("UPDATE MERCADORIAS SET NOM_MER = 'PRODUTO ' || COD_RED, UNI_MER = 'UN', COD_NCM = '10063021', COD_TRI_ICM = 1"));
        sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, ST_PAUTA, CST_IPI, CST_IPI_NT_V) VALUES (1, '000', 17, 'F', '50', '53')"));
        sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, TIPO_PC) VALUES (1, 'VENDA', '5.102', 'T', '01^01')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        receber->dtmConectBanco(true);
        rec(QStringLiteral("UPDATE CLIENTES SET TIPOCLI = 'J', CNPJ = '12.345.678/0001-95', IE = '0960012345', UF = 'RS', CIDADE = 'PORTO ALEGRE', "
                           "COD_PAIS = 1058, NOME_PAIS = 'BRASIL', ENDERECO = 'RUA A, 10', BAIRRO = 'CENTRO', CEP = '90010-000' "
                           "WHERE CODIGO = 7"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        vk::test::nfe::linhaDoRoteiro(roteiroPath, QStringLiteral("resultado.cancel"), QStringLiteral("101"));
        vk::test::nfe::linhaDoRoteiro(roteiroPath, QStringLiteral("mensagem.cancel"), QStringLiteral("Cancelamento homologado"));
        vk::test::nfe::iniciaProcessoEmissor(processo, com, roteiroPath);
    }
    void TearDown() override
    {
        if (!bancosDoPai()) vk::test::nfe::paraProcessoEmissor(processo, roteiroPath);
        vk::nfe::removeEscritorTextoDocumento();
        frmPrintNotasQel = nullptr;
        console.reset();
        NotaFixture::TearDown();
    }
    void criaConsole()
    {
        nfe->dtmConectBanco(true);
        nfe->dtmNFEOpen({QStringLiteral("ConfigNFE")});
        console = std::make_unique<TfrmPrintNotasQel>(*nfe, &ibge, relogioNfe);
        frmPrintNotasQel = console.get();
        vk::nfe::instalaEscritorTextoDocumento(*nfe, ibge);
    }
    int grava()
    {
        NotaParaGravar n = notaDoTeste();
        n.forma = FormaPagamento::APrazo;
        n.parcelasDigitadas = 2;
        n.parcelas = {{1, QDate(2027, 1, 1), Decimal(30)}, {2, QDate(2027, 2, 1), Decimal(30)}};
        const NotaGravada g = NotaFixture::grava(n);
        EXPECT_TRUE(g) << g.motivo().toStdString();
        sql(QStringLiteral("UPDATE NOTA_FISCAL SET SERIE_NFE = 1 WHERE NRO_VEN = :v"), {{QStringLiteral("v"), g.nroVen}});
        EXPECT_TRUE(aplicativo->dtmCommit());
        return g.nroVen;
    }
    int status(int numero)
    {
        nfe->dtmConectBanco(true);
        return nfe->primeiraLinha(QStringLiteral("DANFENFE"), QStringLiteral("NRO_NOTA = :n AND MODELO_NF = 55"), {{QStringLiteral("n"), numero}})
            .value(QStringLiteral("STATUS_NFE"))
            .toInt();
    }
    // Issues the current invoice through the stand-in, authorised (state 4).
    void emite(TfrmVendasBDv40_v2& l, int numero)
    {
        dialogs.respond([&, numero](QDialog&) {
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 15000 && status(numero) != 4) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QCoreApplication::processEvents();
            return QDialog::Accepted;
        });
        l.btnPrintNfeClick();
        ASSERT_EQ(dialogs.pending(), 0);
        ASSERT_EQ(status(numero), 4);
    }
    // The console's own dialogs of a cancellation that succeeds.
    void respondeCancelamento()
    {
        dialogs.expect(QStringLiteral("Justificativa de cancelamento")).fill(QStringLiteral("edtTexto"), QStringLiteral("Venda registrada em duplicidade"))
            .click(QStringLiteral("OK"));
        dialogs.expect(QStringLiteral("Cancelada com Sucesso")).accept();
        dialogs.expect(QStringLiteral("Imprimir cópia de nota cancelada ?")).click(QStringLiteral("Não"));
        dialogs.expect(QStringLiteral("Enviar email de nota cancelada?")).reject();
    }
    bool cancelamentoEnviado()
    {
        QDir d(roteiroPath + QStringLiteral(".recebidos"));
        return !d.entryList({QStringLiteral("cancel*")}, QDir::Files).isEmpty();
    }
    int notas(int v) { return conta(QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_VEN = %1").arg(v)); }

    TabelasIbge ibge;
    vk::nfe::RelogioTeste relogioNfe{2};
    std::unique_ptr<TfrmPrintNotasQel> console;
    std::unique_ptr<QProcess> processo;
    QString com, roteiroPath;
};

TEST_F(ExclusaoNfe, AnAuthorisedNfeIsCancelledFirstAndItsNumberKeptOut)
{
    const int v = grava();
    TfrmVendasBDv40_v2 l(contexto());
    l.FormActivate();
    l.ReopenGrid_LocateNota(QString::number(v));
    emite(l, 1);
    dialogs.expect(QStringLiteral("Eliminar nota fiscal: 1 da venda: %1").arg(v)).click(QStringLiteral("Confirma"));
    respondeCancelamento();
    dialogs.expect(QStringLiteral("Deseja gravar esta venda em uma pre-venda")).click(QStringLiteral("Cancela"));
    l.btnEliminar->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(status(1), 6);
    EXPECT_EQ(notas(v), 0);
    EXPECT_EQ(conta(QStringLiteral("NFE_REPOSITORIO")), 0);
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 0); // renamed to "1" at the issue, gone
    EXPECT_EQ(estoque(1), QStringLiteral("100.000"));
}

// Numbered, never sent (no document at the console): deleted without a cancellation, and the
// number goes back to the pool without a question.
TEST_F(ExclusaoNfe, ANumberNeverSentGoesBackToThePoolUnasked)
{
    const int v = grava();
    sql(QStringLiteral("UPDATE NOTA_FISCAL SET NRO_NOTA = 5 WHERE NRO_VEN = :v"), {{QStringLiteral("v"), v}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmVendasBDv40_v2 l(contexto());
    l.FormActivate();
    l.ReopenGrid_LocateNota(QString::number(v));
    dialogs.expect(QStringLiteral("Eliminar nota fiscal: 5 da venda: %1").arg(v)).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Deseja gravar esta venda em uma pre-venda")).click(QStringLiteral("Cancela"));
    l.btnEliminar->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(notas(v), 0);
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_NF, SERIE, TIPO_NOTA FROM NFE_REPOSITORIO")), QStringList{QStringLiteral("5|1|NFE")});
    EXPECT_FALSE(cancelamentoEnviado());
}

// A manifest's invoice is refused before anything reaches the console.
TEST_F(ExclusaoNfe, AManifestInvoiceIsRefusedBeforeAnyCancellation)
{
    const int v = grava();
    TfrmVendasBDv40_v2 l(contexto());
    l.FormActivate();
    l.ReopenGrid_LocateNota(QString::number(v));
    emite(l, 1);
    sql(QStringLiteral("UPDATE NOTA_FISCAL SET MAN_RET = '1' WHERE NRO_VEN = :v"), {{QStringLiteral("v"), v}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    l.ReopenGrid_LocateNota(QString::number(v));
    dialogs.expect(QStringLiteral("Eliminar nota fiscal: 1")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("só podem ser eliminadas pela opção de menu do manifesto")).click(QStringLiteral("Fechar"));
    l.btnEliminar->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(status(1), 4);
    EXPECT_FALSE(cancelamentoEnviado());
    EXPECT_EQ(notas(v), 1);
}

// ---- killed after the cancellation ----

struct Parada {
    const char* nome;
    int comando; // stop at this statement after the cancellation (0: at the two-phase step)
    TwoPhaseStep passo;
    std::size_t participante;
    bool feita; // the deletion was kept
};

void PrintTo(const Parada& p, std::ostream* os) { *os << p.nome; }

const Parada kParadas[] = {
    {"NoInicio", 3, TwoPhaseStep::Commit, 0, false},
    {"NoMeio", 12, TwoPhaseStep::Commit, 0, false},
    {"EntreOsPrepares", 0, TwoPhaseStep::Prepare, 1, false},
    {"EntreOsCommits", 0, TwoPhaseStep::Commit, 1, true},
};

class ExclusaoNfeInterrompida : public ExclusaoNfe, public ::testing::WithParamInterface<Parada> {};

TEST_P(ExclusaoNfeInterrompida, TheInvoiceStaysWholeAndIsDeletedAgainWithoutASecondCancel)
{
    const Parada& p = GetParam();
    financeiroLigado();
    const int v = grava();
    {
        TfrmVendasBDv40_v2 l(contexto());
        l.FormActivate();
        l.ReopenGrid_LocateNota(QString::number(v));
        emite(l, 1);
    }
    if (HasFatalFailure()) return;
    const QStringList caixa = lancamentos();
    fechaModulos();
    console.reset();
    frmPrintNotasQel = nullptr;
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("ExclusaoNfeFilho.*"), {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()},
                                               {QStringLiteral("VORLEN_TESTE_NOTA"), QString::number(v)},
                                               {QStringLiteral("VORLEN_TESTE_PARADA"), QLatin1String(p.nome)}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("PARADA ") + QLatin1String(p.nome))) << fim.saida.toStdString();
    reabreModulos();
    criaConsole();
    receber->dtmConectBanco(true);
    caixaVKQ->dtmConectBanco(true);
    EXPECT_EQ(status(1), 6); // the cancellation was kept first
    const int k = p.feita ? 0 : 1;
    EXPECT_EQ(notas(v), k);
    EXPECT_EQ(conta(QStringLiteral("ITENS_NOTA")), 2 * k);
    EXPECT_EQ(estoque(1), p.feita ? QStringLiteral("100.000") : QStringLiteral("97.000"));
    EXPECT_EQ(estoque(1), estoquePeloLog(1));
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 2 * k);
    EXPECT_EQ(lancamentos().size(), caixa.size() + (p.feita ? 1 : 0));
    if (p.feita) return;
    // Deleted again: the console's state 6 is not cancelled again, the number stays out.
    TfrmVendasBDv40_v2 l(contexto());
    l.FormActivate();
    l.ReopenGrid_LocateNota(QString::number(v));
    dialogs.expect(QStringLiteral("Eliminar nota fiscal: 1 da venda: %1").arg(v)).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Deseja gravar esta venda em uma pre-venda")).click(QStringLiteral("Cancela"));
    l.btnEliminar->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(notas(v), 0);
    EXPECT_EQ(estoque(1), QStringLiteral("100.000"));
    EXPECT_EQ(estoque(1), estoquePeloLog(1));
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 0);
    EXPECT_EQ(lancamentos().size(), caixa.size() + 1);
    EXPECT_EQ(conta(QStringLiteral("NFE_REPOSITORIO")), 0);
}

INSTANTIATE_TEST_SUITE_P(Paradas, ExclusaoNfeInterrompida, ::testing::ValuesIn(kParadas),
                         [](const ::testing::TestParamInfo<Parada>& info) { return std::string(info.param.nome); });

class ExclusaoNfeFilho : public vk::test::SoComoFilho<ExclusaoNfe> {};

void para(const char* nome)
{
    std::printf("PARADA %s\n", nome);
    std::fflush(stdout);
    std::raise(SIGKILL);
}

TEST_F(ExclusaoNfeFilho, StopsAfterTheCancellation)
{
    const QString nome = qEnvironmentVariable("VORLEN_TESTE_PARADA");
    const Parada* achada = nullptr;
    for (const Parada& k : kParadas)
        if (nome == QLatin1String(k.nome)) achada = &k;
    ASSERT_NE(achada, nullptr);
    const Parada p = *achada;
    const int v = qEnvironmentVariableIntValue("VORLEN_TESTE_NOTA");
    receber->dtmConectBanco(true);
    caixaVKQ->dtmConectBanco(true);
    TfrmVendasBDv40_v2 l(contexto());
    l.FormActivate();
    l.ReopenGrid_LocateNota(QString::number(v));
    dialogs.expect(QStringLiteral("Eliminar nota fiscal: 1")).click(QStringLiteral("Confirma"));
    respondeCancelamento();
    // The stop is armed once the console has the document cancelled, at the pre-sale question.
    dialogs.expect(QStringLiteral("Deseja gravar esta venda em uma pre-venda")).inspect([p](QDialog&) {
        int visto = 0;
        if (p.comando > 0)
            vk::db::setStatementHook([visto, p](const QString&, const QString&, const QVariantMap&) mutable {
                if (++visto == p.comando) para(p.nome);
            });
        else
            vk::db::setTwoPhaseHook([p](TwoPhaseStep passo, std::size_t participante) {
                if (passo == p.passo && participante == p.participante) para(p.nome);
            });
    }).click(QStringLiteral("Cancela"));
    l.btnEliminar->click();
    ADD_FAILURE() << "the deletion went through without stopping";
}

} // namespace
