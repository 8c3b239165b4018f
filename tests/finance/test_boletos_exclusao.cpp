// Slip deletion and remittance resend on the test's receivables database and a real folder:
// each action on the chosen row in one operation, the window's questions, and the file written
// again at its stored path with the database unchanged.
#include "RemessaBancosFixture.h"

#include "finance/slips/frmBoletosEliminar_v2.h"
#include "finance/slips/rules/ExclusaoBoletos.h"

#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <sys/stat.h>
#include <unistd.h>

using namespace vk::test;
using namespace vk::test::remessa;
using namespace vk::boletos;
using vk::literals::operator""_dec;

namespace {

class ExclusaoBoletosTest : public RemessaBancosTest {
protected:
    void SetUp() override
    {
        RemessaBancosTest::SetUp();
        if (HasFatalFailure()) return;
        ajuste({}, {{"BB_ATIVO", QStringLiteral("SIM")},      {"BB_NOME", QStringLiteral("Loja")},
                    {"BB_AG", QStringLiteral("1234-5")},      {"BB_CC", QStringLiteral("12345-6")},
                    {"BB_CODCONVBANCO", QStringLiteral("1234567")}, {"BB_NCARTEIRA", QStringLiteral("17")},
                    {"BB_VARIACAO_CRT", QStringLiteral("019")}, {"BB_CNPJ", QStringLiteral("12.345.678/0001-95")},
                    {"BB_TIPOCART", QStringLiteral("07")},    {"BB_DAR", pasta.path()}});
    }
    // A Banco do Brasil remittance with two slips (10.00 and 20.50), sent (closed) or not.
    ContextoBanco remessaBB(bool enviada, int primeiraChave = 1)
    {
        int numero = 0;
        const ContextoBanco ctx = escolhe(BancoDoBrasil, {}, &numero);
        boleto({.chave = primeiraChave, .banco = BancoDoBrasil, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana"),
                .nn = QStringLiteral("12345670000000001"), .valor = 10.0_dec, .titulo = QStringLiteral("1")});
        boleto({.chave = primeiraChave + 1, .banco = BancoDoBrasil, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Bruno"),
                .nn = QStringLiteral("12345670000000002"), .valor = 20.5_dec, .titulo = QStringLiteral("2")});
        if (enviada) {
            EXPECT_TRUE(ExportaRemessa(contexto(), ctx, numero, true, kAgora).gravado);
        }
        return ctx;
    }
    int contaBoletos() { return rec(QStringLiteral("SELECT COUNT(*) FROM BOLETOS")).toInt(); }
};

} // namespace

TEST_F(ExclusaoBoletosTest, RemittancesAreDeletedOpenWithTheirSlipsClosedOnlyEmpty)
{
    const ContextoBanco fechada = remessaBB(true);
    const ContextoBanco aberta = remessaBB(false, 3);
    EXPECT_EQ(remessas(), (QStringList{QStringLiteral("1|F|2|30.5|COB15122026_1.CRM"), QStringLiteral("2|T|0|0|COB15122026_2.CRM")}));

    // A closed remittance with slips stays: the bank holds them.
    ResultadoAcao a = EliminaRemessa(*receber, fechada.Chave_Remessa);
    EXPECT_EQ(a.recusa, QStringLiteral("Esta remessa não pode ser eliminada porque seus boletos ja foram enviados."));
    // A slip of the closed remittance: its count and sum lose it.
    a = EliminaBoletoDaRemessa(*receber, 1);
    ASSERT_TRUE(a.feito()) << a.recusa.toStdString();
    EXPECT_EQ(remessas().first(), QStringLiteral("1|F|1|20.5|COB15122026_1.CRM"));
    // A slip of the open remittance: nothing to lower yet.
    ASSERT_TRUE(EliminaBoletoDaRemessa(*receber, 3).feito());
    EXPECT_EQ(remessas().last(), QStringLiteral("2|T|0|0|COB15122026_2.CRM"));
    // The open remittance goes with its slips.
    ASSERT_TRUE(EliminaRemessa(*receber, aberta.Chave_Remessa).feito());
    EXPECT_EQ(remessas(), QStringList{QStringLiteral("1|F|1|20.5|COB15122026_1.CRM")});
    EXPECT_EQ(contaBoletos(), 1);
    // Emptied, the closed one can go; a key of nothing is refused.
    ASSERT_TRUE(EliminaBoletoDaRemessa(*receber, 2).feito());
    // An emptied remittance sent again says so and writes no file.
    ASSERT_TRUE(QFile::remove(caminho(QStringLiteral("COB15122026_1.CRM"))));
    EXPECT_EQ(ReenviaRemessa(contexto(), nullptr, fechada.Chave_Remessa, kAgora).mensagem, QStringLiteral("Não há boletos para enviar remessa"));
    EXPECT_FALSE(QFile::exists(caminho(QStringLiteral("COB15122026_1.CRM"))));
    ASSERT_TRUE(EliminaRemessa(*receber, fechada.Chave_Remessa).feito());
    EXPECT_EQ(remessas(), QStringList{});
    for (const int chave : {0, 99}) {
        EXPECT_EQ(EliminaBoletoDaRemessa(*receber, chave).recusa, QStringLiteral("Selecione um boleto da remessa."));
        EXPECT_EQ(EliminaRemessa(*receber, chave).recusa, QStringLiteral("Selecione uma remessa."));
        EXPECT_EQ(ReenviaRemessa(contexto(), nullptr, chave, kAgora).mensagem, QStringLiteral("Selecione uma remessa."));
    }
}

TEST_F(ExclusaoBoletosTest, SicrediGivesItsNumberBackBradescoKeepsTheGapCressolKeysComeBack)
{
    // An open Sicredi remittance 15: the wallet's SC_UR goes back to 14.
    ajuste(QStringLiteral("1"), {{"SC_ATIVO", QStringLiteral("SIM")}, {"SC_CC", QStringLiteral("4021")}, {"SC_UR", QStringLiteral("14")},
                                 {"SC_DAR", pasta.path()}});
    int numero = 0;
    const ContextoBanco sicredi = escolhe(Sicredi, QStringLiteral("1"), &numero);
    EXPECT_EQ(numero, 15);
    ASSERT_TRUE(EliminaRemessa(*receber, sicredi.Chave_Remessa).feito());
    EXPECT_EQ(config->Busca_Valor_Referencia_Carteira(QStringLiteral("1"), QStringLiteral("SC_UR")), QStringLiteral("14"));
    escolhe(Sicredi, QStringLiteral("1"), &numero);
    EXPECT_EQ(numero, 15);

    // An open Bradesco remittance: BRD_UR keeps its number.
    ajuste(QStringLiteral("1"), {{"BRD_ATIVO", QStringLiteral("SIM")}, {"BRD_UR", QStringLiteral("7")}, {"BRD_DAR", pasta.path()}});
    const ContextoBanco bradesco = escolhe(Bradesco, QStringLiteral("1"), &numero);
    EXPECT_EQ(numero, 8);
    ASSERT_TRUE(EliminaRemessa(*receber, bradesco.Chave_Remessa).feito());
    EXPECT_EQ(config->Busca_Valor_Referencia_Carteira(QStringLiteral("1"), QStringLiteral("BRD_UR")), QStringLiteral("8"));

    // A Cressol slip gives its instalment the key 4711 back; a slip without one leaves its own.
    ajuste(QStringLiteral("2"), {{"CRS_ATIVO", QStringLiteral("SIM")}, {"CRS_DAR", pasta.path()}});
    const ContextoBanco cressol = escolhe(Cressol, QStringLiteral("2"));
    boleto({.chave = 50, .banco = Cressol, .remessa = cressol.Chave_Remessa, .nome = QStringLiteral("Ana"), .nn = QStringLiteral("1"),
            .valor = 10.0_dec, .titulo = QStringLiteral("10")});
    boleto({.chave = 51, .banco = Cressol, .remessa = cressol.Chave_Remessa, .nome = QStringLiteral("Bia"), .nn = QStringLiteral("2"),
            .valor = 10.0_dec, .titulo = QStringLiteral("11")});
    rec(QStringLiteral("UPDATE BOLETOS SET COD_BAR_REC = 4711 WHERE CHAVEBOLETO = 50"));
    rec(QStringLiteral("INSERT INTO CONTASARECEBER (NRO_TIT, NRO_PAR, COD_CLI, COD_BARRAS) VALUES ('10', 1, 90, 50)"));
    rec(QStringLiteral("INSERT INTO CONTASARECEBER (NRO_TIT, NRO_PAR, COD_CLI, COD_BARRAS) VALUES ('11', 1, 91, 51)"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    ASSERT_TRUE(EliminaBoletoDaRemessa(*receber, 50).feito());
    ASSERT_TRUE(EliminaRemessa(*receber, cressol.Chave_Remessa).feito());
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT NRO_TIT, COD_BARRAS FROM CONTASARECEBER ORDER BY NRO_TIT")),
              (QStringList{QStringLiteral("10|4711"), QStringLiteral("11|51")}));
}

TEST_F(ExclusaoBoletosTest, TheResendWritesAtTheStoredPathAndChangesNothing)
{
    const ContextoBanco ctx = remessaBB(true);
    const QString arquivo = caminho(QStringLiteral("COB15122026_1.CRM"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray primeiro = f.readAll();
    f.close();
    ASSERT_TRUE(QFile::remove(arquivo));
    const QStringList antes = remessas() + linhasEm(*receber, QStringLiteral("SELECT CHAVEBOLETO, TIT_EXPORTADO FROM BOLETOS"));
    const ResultadoRemessa r = ReenviaRemessa(contexto(), nullptr, ctx.Chave_Remessa, kAgora);
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), primeiro);
    f.close();
    EXPECT_EQ(remessas() + linhasEm(*receber, QStringLiteral("SELECT CHAVEBOLETO, TIT_EXPORTADO FROM BOLETOS")), antes);
}

// A remittance sent before the NF-e of one of its titles was denied: sent again from the
// window, the file is not written, naming the slip and its invoice; nothing in the database changes.
TEST_F(ExclusaoBoletosTest, TheResendDoesNotCarryTheSlipOfAnInvoiceThatIsNoSale)
{
    vk::test::BusinessFixture::ajuste(QStringLiteral("edtModeloNota"), QStringLiteral("7"));
    const ContextoBanco ctx = remessaBB(true);
    const QString arquivo = caminho(QStringLiteral("COB15122026_1.CRM"));
    ASSERT_TRUE(QFile::remove(arquivo));
    // Slip 2 (customer 42) is the instalment of sale 91, whose NF-e 950 had its use denied.
    sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, COD_CLI, TIPO_NOTA, DATA_EMI, VLR_TOTAL, NRO_NOTA, SERIE_NFE, NOTA_IMP, "
                       "TIPO_IMP_NOTA, E_NFSE) VALUES (91, 0, 42, 'S', CURRENT_DATE, 20.50, 950, 1, 'T', '0', 'F')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    nfe->dtmConectBanco(true);
    vk::db::Query q(nfe->dtbNFE, QStringLiteral("INSERT INTO DANFENFE (NRO_NOTA, SERIE_NOTA, MODELO_NF, STATUS_NFE, RESULTADO, COD_FILIAL) "
                                                "VALUES (950, '1', 55, 6, 301, 1)"),
                    {}, &nfe->ibtNFE);
    q.ExecSQL();
    ASSERT_TRUE(nfe->dtmNFECommit());
    rec(QStringLiteral("INSERT INTO CONTASARECEBER (NRO_TIT, NRO_PAR, COD_CLI, COD_BARRAS, TIPO_OP, NUMERO_OP, NUMERO_CX, VLR_PAR, VLR_SALDO) "
                       "VALUES ('2', 1, 42, 2, 'NF', 91, 0, 20.50, 20.50)"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    const QStringList antes = remessas() + linhasEm(*receber, QStringLiteral("SELECT CHAVEBOLETO, TIT_EXPORTADO FROM BOLETOS"));

    TfrmBoletosEliminar_v2 f(contexto());
    ASSERT_EQ(f.gridRemessa->rowCount(), 1);
    dialogs.expect(QStringLiteral("Exportar arquivo de remessa ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8("Título 2-1 de Bruno: NF-e 950 (venda 91), com uso denegado")).click(QStringLiteral("Fechar"));
    f.btnExportFileClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_EQ(remessas() + linhasEm(*receber, QStringLiteral("SELECT CHAVEBOLETO, TIT_EXPORTADO FROM BOLETOS")), antes);
    EXPECT_EQ(ctx.Chave_Remessa, f.remessas[0].CHAVECONTACORRENTE);
}

TEST_F(ExclusaoBoletosTest, AResendIntoAReadOnlyFolderLeavesTheEarlierFile)
{
    const ContextoBanco ctx = remessaBB(true);
    QFile f(caminho(QStringLiteral("COB15122026_1.CRM")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray primeiro = f.readAll();
    f.close();
    // Into a folder that takes no file: a message, the earlier file as it was.
    ASSERT_EQ(chmod(QFile::encodeName(pasta.path()).constData(), 0555), 0);
    if (access(QFile::encodeName(pasta.path()).constData(), W_OK) == 0) {
        chmod(QFile::encodeName(pasta.path()).constData(), 0755);
        GTEST_SKIP() << "running with rights that write into a read-only folder";
    }
    const ResultadoRemessa falha = ReenviaRemessa(contexto(), nullptr, ctx.Chave_Remessa, kAgora);
    chmod(QFile::encodeName(pasta.path()).constData(), 0755);
    EXPECT_FALSE(falha.gravado);
    EXPECT_TRUE(falha.mensagem.contains(QStringLiteral("Não foi possível gravar"))) << falha.mensagem.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), primeiro);
}

TEST_F(ExclusaoBoletosTest, TheWindowAsksTwiceForASlipTheBankHoldsAndNeedsARow)
{
    {
        // An empty list: each action asks for a row.
        TfrmBoletosEliminar_v2 vazia(contexto());
        EXPECT_EQ(vazia.gridRemessa->rowCount(), 0);
        dialogs.expect(QStringLiteral("Selecione um boleto da remessa.")).click(QStringLiteral("Fechar"));
        vazia.btnEliminarBolClick();
        dialogs.expect(QStringLiteral("Selecione uma remessa.")).click(QStringLiteral("Fechar"));
        vazia.btnEliminarRemClick();
        dialogs.expect(QStringLiteral("Selecione uma remessa.")).click(QStringLiteral("Fechar"));
        vazia.btnExportFileClick();
        EXPECT_EQ(dialogs.pending(), 0);
    }
    remessaBB(true);
    TfrmBoletosEliminar_v2 f(contexto());
    ASSERT_EQ(f.gridRemessa->rowCount(), 1);
    ASSERT_EQ(f.gridboletos->rowCount(), 2);
    EXPECT_EQ(f.gridRemessa->item(0, 6)->text(), QStringLiteral("30,50"));
    // A slip of a closed remittance: the second question says the bank holds it.
    dialogs.expect(QStringLiteral("Eliminar boleto selecionado ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("já foi enviado ao banco na remessa 1")).click(QStringLiteral("Cancela"));
    f.btnEliminarBolClick();
    EXPECT_EQ(contaBoletos(), 2);
    dialogs.expect(QStringLiteral("Eliminar boleto selecionado ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("já foi enviado ao banco")).click(QStringLiteral("Confirma"));
    f.btnEliminarBolClick();
    EXPECT_EQ(contaBoletos(), 1);
    EXPECT_EQ(f.gridRemessa->item(0, 7)->text(), QStringLiteral("1"));
    // The closed remittance with a slip left is not deleted.
    dialogs.expect(QStringLiteral("seus boletos ja foram enviados")).click(QStringLiteral("Fechar"));
    f.btnEliminarRemClick();
    EXPECT_EQ(f.gridRemessa->rowCount(), 1);
    EXPECT_EQ(dialogs.pending(), 0);
}

// The window's saved filters (the side menu's list, "frmBoletosEliminar_v2"): a default filter is
// ticked at the first showing and narrows the remittance list; unticked, every remittance again.
TEST_F(ExclusaoBoletosTest, TheSavedFiltersNarrowTheRemittanceList)
{
    remessaBB(true);
    remessaBB(false, 3);
    {
        vk::db::Query q(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo);
        q.setSql(QStringLiteral("INSERT INTO MENU_GRID_RAPIDO_FILTROS (nome_form, nome_filtro, tipo_dado, var_filtro, "
                                "operador_filtro, operador_filtro_2, operador_logico, tem_sql, script_tmp, script_dofiltro) "
                                "VALUES ('frmboletoseliminar_v2', 'Abertas', 'A = String', 'REMESSA_ATIVA', '01 = Igual', '', '00', 'F', "
                                ":s, '^GRAVADO^')"));
        q.setParams({{QStringLiteral("s"), QStringLiteral("DEFAULT^(REMESSA_ATIVA = \"T\" )^Sem_CaseSensitive")}});
        q.ExecSQL();
    }
    TfrmBoletosEliminar_v2 f(contexto());
    EXPECT_EQ(f.gridRemessa->rowCount(), 2); // before the first showing: every remittance
    f.show();
    ASSERT_NE(f.menuRapido, nullptr);
    ASSERT_NE(f.listFiltro, nullptr);
    ASSERT_EQ(f.listFiltro->count(), 1);
    EXPECT_EQ(f.listFiltro->item(0)->checkState(), Qt::Checked);
    ASSERT_EQ(f.gridRemessa->rowCount(), 1);
    EXPECT_EQ(f.remessas[0].ativa, true);
    EXPECT_EQ(f.gridboletos->rowCount(), 2); // the open one's slips

    f.listFiltro->setCurrentItem(f.listFiltro->item(0));
    f.listFiltro->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(f.gridRemessa->rowCount(), 2);
    EXPECT_EQ(dialogs.pending(), 0);
}

// The saved sort orders of the remittance list: the default one at the first showing, another
// chosen, and the last choice back at the next opening on this workstation.
TEST_F(ExclusaoBoletosTest, TheSavedSortOrdersOfTheRemittanceList)
{
    remessaBB(true);
    remessaBB(false, 3);
    const auto ordem = [&](const char* nome, const char* sql, const char* script1) {
        vk::db::Query q(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo);
        q.setSql(QStringLiteral("INSERT INTO MENU_GRID_RAPIDO_ORDEM (nome_form, nome_ordem, script_sql, script_1) "
                                "VALUES ('frmboletoseliminar_v2', :n, :s, :u)"));
        q.setParams({{QStringLiteral("n"), QString::fromUtf8(nome)}, {QStringLiteral("s"), QLatin1String(sql)},
                     {QStringLiteral("u"), QLatin1String(script1)}});
        q.ExecSQL();
    };
    ordem("Data", "Order by dataExportacao, CHAVECONTACORRENTE", "DATAEXPORTACAO^F");
    ordem("Remessa decrescente", "Order by NRO_REMESSA desc", "NRO_REMESSA^T");
    const auto numeros = [](const TfrmBoletosEliminar_v2& f) {
        QList<int> l;
        for (const auto& r : f.remessas) l << r.NRO_REMESSA;
        return l;
    };
    QList<int> crescente;
    {
        TfrmBoletosEliminar_v2 f(contexto());
        crescente = numeros(f);
        ASSERT_EQ(crescente.size(), 2);
        ASSERT_LT(crescente[0], crescente[1]);
        f.show();
        EXPECT_EQ(f.edtOrdem->currentText(), QStringLiteral("Remessa decrescente"));
        EXPECT_EQ(numeros(f), (QList<int>{crescente[1], crescente[0]}));
        EXPECT_EQ(f.gridRemessa->item(0, 5)->text(), QString::number(crescente[1]));
        f.edtOrdem->setCurrentIndex(f.edtOrdem->findText(QStringLiteral("Data")));
        EXPECT_EQ(numeros(f), crescente);
    }
    TfrmBoletosEliminar_v2 f(contexto());
    f.show();
    EXPECT_EQ(f.edtOrdem->currentText(), QStringLiteral("Data"));
    EXPECT_EQ(numeros(f), crescente);
    EXPECT_EQ(dialogs.pending(), 0);
}

// Both grids' column order and widths are kept per workstation when the window closes.
TEST_F(ExclusaoBoletosTest, BothGridsLayoutsAreKeptWhenTheWindowCloses)
{
    remessaBB(false);
    {
        TfrmBoletosEliminar_v2 f(contexto());
        f.show();
        f.gridRemessa->setColumnWidth(5, 321); // "Nº da remessa"
        f.gridboletos->horizontalHeader()->moveSection(4, 0); // the payer first
        f.btnVoltar->click();
    }
    TfrmBoletosEliminar_v2 f(contexto());
    f.show();
    EXPECT_EQ(f.gridRemessa->columnWidth(5), 321);
    EXPECT_EQ(f.gridboletos->horizontalHeader()->visualIndex(4), 0);
    f.abreRemessas(); // a refill keeps them
    EXPECT_EQ(f.gridRemessa->columnWidth(5), 321);
}
