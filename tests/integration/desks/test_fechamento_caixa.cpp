// The desk closing over real desk folders: the release test, the backup, the sales and items of
// the desk's tables (made by python3-dbf) stored as sale coupons with their stock, log and
// instalments, a run twice, a refused commit, a killed run and the one cash-book posting.
#include "PastasCaixa.h"

#include "integration/desks/BibliotecaCaixas.h"
#include "integration/desks/frmMerFechaCaixa.h"
#include "integration/desks/rules/FechamentoCaixas.h"

#include "data/ConfigGeral.h"
#include "data/dtmAplicativo.h"
#include "platform/db/Query.h"
#include "platform/dbf/DbfTable.h"
#include "tests/core/FuncoesFixture.h"
#include "tests/support/FalhaCommit.h"
#include "tests/support/ProcessoFilho.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include <gtest/gtest.h>

using namespace vk::caixas;

// Texts shown as text when a comparison fails.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class FechamentoCaixas : public vk::test::FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        raiz = folder() + QStringLiteral("/caixas/");
        produto(1, 10);
        produto(2, 10);
        sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_COM = 1.5, VLR_CUS = 4.25, ICM_PROG = '03' WHERE COD_RED = 1"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CPF, CNPJ, ENDERECO) VALUES "
                           "(5, 'Joana Prado', 'A', 'F', '111.222.333-44', '', 'Rua das Flores, 9')"));
    }
    void TearDown() override
    {
        if (bib) bib.reset();
        FuncoesFixture::TearDown();
    }
    // An open desk whose folder holds its day: FluxoCx.txt, Config, Vendas and ItensVenda.
    void caixa(int nro, const QByteArray& fluxo = "LIBERADO\r\n", const QString& codePage = QStringLiteral("cp1252"))
    {
        const QString pasta = pastaDo(nro), servidor = raiz + QStringLiteral("srv%1/").arg(nro);
        vk::test::criaTabelas(pasta, {QStringLiteral("Config.dbf"), QStringLiteral("VENDAS.DBF=Vendas"), QStringLiteral("ItensVenda.dbf")},
                              codePage);
        vk::test::adicionaLinhas(pasta + QStringLiteral("Config.dbf"), QStringLiteral(R"([{"Nro_Cai": %1, "Cai_Lib": true}])").arg(nro).toUtf8());
        // The server's copy of the settings, as the opening left it.
        vk::test::criaTabelas(servidor, {QStringLiteral("Config.dbf")});
        vk::test::adicionaLinhas(servidor + QStringLiteral("Config.dbf"), QStringLiteral(R"([{"Nro_Cai": %1, "Cai_Lib": true}])").arg(nro).toUtf8());
        if (!fluxo.isEmpty()) vk::test::escreveArquivo(pasta + QStringLiteral("FluxoCx.txt"), fluxo);
        sql(QStringLiteral("INSERT INTO MER_CAIXAS (NRO_CAI, OPE_CAI, CONTROL, NRO_CUPOM, COD_VEN, SELECTT, PODEENVIAR, DRIVE, "
                           "DRIVESERVER, DRIVEBASE, ALIAS_BASE, ALIAS_SERVER) VALUES "
                           "(:n, 'Caixa', :n, 5, 7, 'F', 'F', :d, :v, :d, '0400 - Epson MFD', 'MERCADO')"),
            {{QStringLiteral("n"), nro}, {QStringLiteral("d"), pasta}, {QStringLiteral("v"), servidor}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void vendas(int nro, const QByteArray& json) { vk::test::adicionaLinhas(vk::dbf::findNoCase(pastaDo(nro), QStringLiteral("Vendas.dbf")), json); }
    void itens(int nro, const QByteArray& json) { vk::test::adicionaLinhas(pastaDo(nro) + QStringLiteral("ItensVenda.dbf"), json); }
    QString pastaDo(int nro) const { return raiz + QStringLiteral("cx%1/").arg(nro); }
    Caixa doRegistro(int nro)
    {
        for (const Caixa& c : CaixasDoRegistro(*aplicativo))
            if (c.nro == nro) return c;
        return {};
    }
    FechamentoDoCaixa fecha(int nro)
    {
        if (!bib) bib = std::make_unique<BibliotecaCaixas>(*funcoes);
        OpcoesFechamento o;
        o.biblioteca = bib.get();
        o.hoje = QDate(2025, 1, 10);
        return FechaCaixa(contexto(), doRegistro(nro), o);
    }
    // The closing posts the immediate sales to account 7 "Vendas PDV" (1.2.05), money account 3.
    void caixaGeralLigado()
    {
        caixaVKQ->dtmConectBanco(true);
        caixaVKQ->INSERTFILE(QStringLiteral("CONTASC"), {"COD_CON", "7", "NOM_CON", "Vendas PDV", "TIP_CON", "C", "COD_N1", "1", "COD_N2", "2",
                                                         "COD_N3", "5", "COD_N4", "0", "COD_N5", "0", "COD_N6", "0"});
        caixaVKQ->INSERTFILE(QStringLiteral("CONTAS_DINHEIRO"), {"COD_CON", "3", "NOM_CON", "Cofre"});
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
        ajuste(QStringLiteral("chk4CaixaGeral"), QStringLiteral("SIM"));
        ajuste(QStringLiteral("pc_fecham_mercado"), QStringLiteral("1.2.05"));
        ajuste(QStringLiteral("pc_fecham_din"), QStringLiteral("3"));
    }
    QString estado(int nro) { return valor(QStringLiteral("SELECT PODEENVIAR FROM MER_CAIXAS WHERE NRO_CAI = :n"), {{QStringLiteral("n"), nro}}).toString(); }
    int conta(const QString& sqlConta) { return valor(sqlConta).toInt(); }
    QString estoque(int produto)
    {
        return valor(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = :c"), {{QStringLiteral("c"), produto}}).toString();
    }
    // The day of desk 1: cash, code 14 typed customer, a card code "11", a credit sale in three,
    // a receipt numbered 0 and one of total 0; items of the cash and credit sales and one of
    // quantity 0.
    void diaDoCaixa1()
    {
        caixa(1);
        vendas(1, R"([
          {"Nro_Cupom": 10, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "Operador": "Ana", "For_Pag": "00", "Tip_Ven": "V",
           "Sub_tot": 150.00, "Vlr_Pag": 200.00, "Vlr_Tro": 50.00, "Cod_Cli": 0, "Linha_Adc3": "Rua Sem Nome^Lapa"},
          {"Nro_Cupom": 11, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "Operador": "Ana", "For_Pag": "14", "Tip_Ven": "V",
           "Sub_tot": 20.00, "Vlr_Pag": 20.00, "Vlr_Tro": 0, "Cod_Cli": 0,
           "Linha_Adc1": "Maria da Silva Pereira Nogueira de Albuquerque Santos^123.456.789-09", "Linha_Adc3": "Rua A, 1^Curitiba"},
          {"Nro_Cupom": 12, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "Operador": "Ana", "For_Pag": "11", "Tip_Ven": "V",
           "Sub_tot": 30.00, "Vlr_Pag": 30.00, "Vlr_Tro": 0, "Cod_Cli": 0, "Linha_Adc3": "Rua B^Castro"},
          {"Nro_Cupom": 13, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "Operador": "Ana", "For_Pag": "03", "Tip_Ven": "P",
           "Sub_tot": 100.00, "Vlr_Pag": 0, "Vlr_Tro": 0, "Cod_Cli": 5, "Linha_Adc2": "^3^"},
          {"Nro_Cupom": 0, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "For_Pag": "00", "Sub_tot": 9.00},
          {"Nro_Cupom": 14, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "For_Pag": "00", "Sub_tot": 0}
        ])");
        itens(1, R"([
          {"Nro_Cupom": 10, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "Nro_Item": 1, "Cod_Mer": 1, "Vlr_Uni": 10.00, "Qtd_Ven": 1.5, "Sub_Tot": 15.00},
          {"Nro_Cupom": 13, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "Nro_Item": 1, "Cod_Mer": 2, "Vlr_Uni": 50.00, "Qtd_Ven": 2, "Sub_Tot": 100.00},
          {"Nro_Cupom": 13, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "Nro_Item": 2, "Cod_Mer": 1, "Vlr_Uni": 5.00, "Qtd_Ven": 0, "Sub_Tot": 0}
        ])");
    }
    QStringList cupons()
    {
        return linhas(QStringLiteral("SELECT NRO_CUPOM, NRO_CX, COD_EMP, DATA_CUPOM, COD_CLI, COD_VEN, SUB_TOT, VLR_PAG, VLR_TRO, TIP_VEN, "
                                     "coalesce(FORMA_PAG, '-'), COD_FORMA, coalesce(NOM_CLI, '-'), coalesce(CPF_CLI, '-'), "
                                     "coalesce(END_CLI, '-'), coalesce(CID_CLI, '-'), MODELO_ECF, BAIXA_ESTOQUE, OPERADOR "
                                     "FROM CUPOM_FISCAL ORDER BY NRO_CUPOM"));
    }
    QStringList parcelas()
    {
        return linhasEm(*receber, QStringLiteral("SELECT COD_CLI, NRO_TIT, NRO_PAR, TOT_PAR, DATA_VEN, VLR_PAR, VLR_TIT FROM CONTASARECEBER "
                                                 "ORDER BY NRO_PAR"));
    }
    QString raiz;
    std::unique_ptr<BibliotecaCaixas> bib;
};

TEST_F(FechamentoCaixas, StoresTheDaysReceiptsItemsStockAndInstalmentsOnce)
{
    diaDoCaixa1();
    const FechamentoDoCaixa r = fecha(1);
    ASSERT_EQ(r.estado, FechamentoDoCaixa::Fechado) << r.mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.vendasAVista, vk::Decimal(200)); // the credit sale is not immediate
    EXPECT_EQ(r.maiorCupom, 13);
    EXPECT_EQ(cupons(),
              (QStringList{
                  QStringLiteral("10|1|1|10/01/2025|0|7|150|200|50|V|Dinheiro|0|-|-|-|-|MFD|T|Ana"),
                  QStringLiteral("11|1|1|10/01/2025|0|7|20|20|0|V|Dinheiro|14|Maria da Silva Pereira Nogueira de Albuquerque San|"
                                 "123.456.789-09|Rua A, 1|Curitiba|MFD|T|Ana"),
                  QStringLiteral("12|1|1|10/01/2025|0|7|30|30|0|V|-|11|-|-|-|-|MFD|T|Ana"),
                  QStringLiteral("13|1|1|10/01/2025|5|7|100|0|0|P|Venda a Prazo|3|Joana Prado|111.222.333-44|Rua das Flores, 9|-|MFD|T|Ana"),
              }));
    // 100.00 in three without days: the rest on the last, due every 30 days.
    EXPECT_EQ(parcelas(), (QStringList{QStringLiteral("5|13-1|1|3|09/02/2025|33.33|100"), QStringLiteral("5|13-1|2|3|11/03/2025|33.33|100"),
                                       QStringLiteral("5|13-1|3|3|10/04/2025|33.34|100")}));
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_CUPOM, NRO_ITEM, COD_MER, COD_CLI, COD_VEN, QTD_VEN, VLR_UNI, SUB_TOT, VLR_COM, VLR_CUS, "
                                    "coalesce(ALIQUOTA, '-'), NRO_TAB, COD_FORMA FROM ITENSCUPOM ORDER BY NRO_CUPOM")),
              (QStringList{QStringLiteral("10|1|1|0|7|1.5|10|15|1.5|4.25|03|1|0"),
                           QStringLiteral("13|1|2|5|7|2|50|100|||-|1|0")}));
    EXPECT_EQ(estoque(1), QStringLiteral("8.5"));
    EXPECT_EQ(estoque(2), QStringLiteral("8"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE")), 2);
    EXPECT_EQ(estado(1), QStringLiteral("T"));
    EXPECT_EQ(valor(QStringLiteral("SELECT NRO_CUPOM FROM MER_CAIXAS WHERE NRO_CAI = 1")).toInt(), 13);
    // The desk finds itself closed; its day is kept in a dated backup.
    EXPECT_EQ(vk::test::dbfread(pastaDo(1) + QStringLiteral("Config.dbf")).section(QLatin1Char('|'), 3, 3), QStringLiteral("False"));
    const QStringList copias = QDir(pastaDo(1) + QStringLiteral("FileTmp")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(copias.size(), 1);
    EXPECT_TRUE(copias[0].startsWith(QStringLiteral("10_01_2025_")));
    EXPECT_FALSE(vk::dbf::findNoCase(pastaDo(1) + QStringLiteral("FileTmp/") + copias[0], QStringLiteral("Vendas.dbf")).isEmpty());

    // Again over the same files: nothing twice.
    const FechamentoDoCaixa de_novo = fecha(1);
    EXPECT_EQ(de_novo.estado, FechamentoDoCaixa::Fechado);
    EXPECT_EQ(de_novo.cupons + de_novo.itens, 0);
    EXPECT_EQ(cupons().size(), 4);
    EXPECT_EQ(parcelas().size(), 3);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ITENSCUPOM")), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE")), 2);
    EXPECT_EQ(estoque(1), QStringLiteral("8.5"));
}

TEST_F(FechamentoCaixas, ADeskNotReleasedUnreachableOrWithoutItsFilesStaysOpen)
{
    struct Caso {
        const char* nome;
        QByteArray fluxo;
        bool semItens;
        QString mensagem;
    };
    const QList<Caso> casos{{"in use", "EM USO\r\n", false, kMsgCaixaEmUso},
                            {"unreachable", QByteArray(), false, kMsgCaixaInalcancavel},
                            {"no items table", "LIBERADO", true, kMsgSemArquivosVenda}};
    int nro = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        caixa(nro, c.fluxo);
        if (c.semItens) QFile::remove(pastaDo(nro) + QStringLiteral("ItensVenda.dbf"));
        vendas(nro, R"([{"Nro_Cupom": 1, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "For_Pag": "00", "Sub_tot": 5}])");
        const FechamentoDoCaixa r = fecha(nro);
        EXPECT_NE(r.estado, FechamentoDoCaixa::Fechado);
        EXPECT_EQ(r.mensagens, QStringList{c.mensagem});
        EXPECT_FALSE(r.leuVendas);
        EXPECT_EQ(estado(nro), QStringLiteral("F"));
        ++nro;
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")), 0);
    // In use: the server's copy of the settings says closed, the desk's own does not.
    EXPECT_EQ(vk::test::dbfread(raiz + QStringLiteral("srv1/Config.dbf")).section(QLatin1Char('|'), 3, 3), QStringLiteral("False"));
    EXPECT_EQ(vk::test::dbfread(pastaDo(1) + QStringLiteral("Config.dbf")).section(QLatin1Char('|'), 3, 3), QStringLiteral("True"));
}

TEST_F(FechamentoCaixas, ARefusedCommitLeavesThatReceiptOutAndTheDeskOpen)
{
    diaDoCaixa1();
    vk::test::preparaFalhaCommit(*receber);
    vk::test::recusaCommits(*receber);
    FechamentoDoCaixa r = fecha(1);
    EXPECT_EQ(r.estado, FechamentoDoCaixa::Incompleto);
    ASSERT_EQ(r.mensagens.size(), 2);
    EXPECT_TRUE(r.mensagens[0].startsWith(QStringLiteral("O cupom 13 do caixa 1"))) << r.mensagens[0].toStdString();
    EXPECT_EQ(estado(1), QStringLiteral("F"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL WHERE NRO_CUPOM = 13")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")), 3);
    EXPECT_TRUE(parcelas().isEmpty());

    vk::test::aceitaCommits(*receber);
    r = fecha(1);
    EXPECT_EQ(r.estado, FechamentoDoCaixa::Fechado) << r.mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.cupons, 1);
    EXPECT_EQ(parcelas().size(), 3);
    EXPECT_EQ(estado(1), QStringLiteral("T"));
    EXPECT_EQ(estoque(2), QStringLiteral("8"));
}

TEST_F(FechamentoCaixas, AClosingKilledMidwayThenRunAgainStoresEachReceiptAndMovesStockOnce)
{
    diaDoCaixa1();
    itens(1, R"([{"Nro_Cupom": 11, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "Nro_Item": 1, "Cod_Mer": 1, "Vlr_Uni": 20.00, "Qtd_Ven": 1, "Sub_Tot": 20.00}])");
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(QStringLiteral("FechamentoFilho.*"),
                                                              {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()},
                                                               {QStringLiteral("VORLEN_TESTE_CAIXAS"), raiz}});
    ASSERT_TRUE(fim.morto && fim.saida.contains(QStringLiteral("PARADA item"))) << fim.saida.toStdString();
    reabreModulos();
    receber->dtmConectBanco(true);
    // Both receipts were in the run that died before its commit: nothing of it is kept.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ITENSCUPOM")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")), 0);
    EXPECT_EQ(estoque(1), QStringLiteral("10"));
    EXPECT_EQ(estado(1), QStringLiteral("F"));
    const FechamentoDoCaixa r = fecha(1);
    EXPECT_EQ(r.estado, FechamentoDoCaixa::Fechado) << r.mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")), 4);
    EXPECT_EQ(parcelas().size(), 3);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ITENSCUPOM")), 3);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE")), 3);
    EXPECT_EQ(estoque(1), QStringLiteral("7.5"));
    EXPECT_EQ(estoque(2), QStringLiteral("8"));
}

class FechamentoFilho : public vk::test::SoComoFilho<FechamentoCaixas> {};

TEST_F(FechamentoFilho, DiesInTheSecondItemBeforeItsCommit)
{
    raiz = qEnvironmentVariable("VORLEN_TESTE_CAIXAS");
    int vistos = 0;
    vk::db::setStatementHook([&vistos](const QString&, const QString& sql, const QVariantMap&) {
        if (!sql.trimmed().startsWith(QLatin1String("insert into ITENSCUPOM"), Qt::CaseInsensitive)) return;
        if (++vistos == 2) {
            std::printf("PARADA item\n");
            std::fflush(stdout);
            std::raise(SIGKILL);
        }
    });
    fecha(1);
    vk::db::setStatementHook({});
    std::printf("the closing went through without stopping\n");
}

// Receipts are committed in runs of kCuponsPorGravacao: a kill in the second run keeps the first
// whole and nothing of the second; the next closing stores the rest, once.
TEST_F(FechamentoCaixas, AKillInTheSecondRunKeepsTheFirstAndTheNextClosingStoresTheRestOnce)
{
    const int total = kCuponsPorGravacao + 50;
    caixa(1);
    QStringList v, i;
    for (int n = 1; n <= total; ++n) {
        v << QStringLiteral(R"({"Nro_Cupom": %1, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "For_Pag": "00", "Tip_Ven": "V", "Sub_tot": 2.00})").arg(n);
        i << QStringLiteral(R"({"Nro_Cupom": %1, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "Nro_Item": 1, "Cod_Mer": 1, "Vlr_Uni": 2.00, "Qtd_Ven": 1, "Sub_Tot": 2.00})")
                 .arg(n);
    }
    vendas(1, (QLatin1Char('[') + v.join(QLatin1Char(',')) + QLatin1Char(']')).toUtf8());
    itens(1, (QLatin1Char('[') + i.join(QLatin1Char(',')) + QLatin1Char(']')).toUtf8());
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(QStringLiteral("FechamentoFilhoGrupos.*"),
                                                              {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()},
                                                               {QStringLiteral("VORLEN_TESTE_CAIXAS"), raiz}});
    ASSERT_TRUE(fim.morto && fim.saida.contains(QStringLiteral("PARADA segundo grupo"))) << fim.saida.toStdString();
    reabreModulos();
    receber->dtmConectBanco(true);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")), kCuponsPorGravacao);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ITENSCUPOM")), kCuponsPorGravacao);
    EXPECT_EQ(conta(QStringLiteral("SELECT MAX(NRO_CUPOM) FROM ITENSCUPOM")), kCuponsPorGravacao);
    EXPECT_EQ(estoque(1), QString::number(10 - kCuponsPorGravacao));
    EXPECT_EQ(estado(1), QStringLiteral("F"));
    const FechamentoDoCaixa r = fecha(1);
    EXPECT_EQ(r.estado, FechamentoDoCaixa::Fechado) << r.mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.cupons, total - kCuponsPorGravacao);
    EXPECT_EQ(r.itens, total - kCuponsPorGravacao);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")), total);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(DISTINCT NRO_CUPOM) FROM ITENSCUPOM")), total);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ITENSCUPOM")), total);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE")), total);
    EXPECT_EQ(estoque(1), QString::number(10 - total));
    EXPECT_EQ(estado(1), QStringLiteral("T"));
}

class FechamentoFilhoGrupos : public vk::test::SoComoFilho<FechamentoCaixas> {};

TEST_F(FechamentoFilhoGrupos, DiesInTheSecondReceiptOfTheSecondRun)
{
    raiz = qEnvironmentVariable("VORLEN_TESTE_CAIXAS");
    int vistos = 0;
    vk::db::setStatementHook([&vistos](const QString&, const QString& sql, const QVariantMap&) {
        if (!sql.trimmed().startsWith(QLatin1String("insert into ITENSCUPOM"), Qt::CaseInsensitive)) return;
        if (++vistos == kCuponsPorGravacao + 2) {
            std::printf("PARADA segundo grupo\n");
            std::fflush(stdout);
            std::raise(SIGKILL);
        }
    });
    fecha(1);
    vk::db::setStatementHook({});
    std::printf("the closing went through without stopping\n");
}

// Stopped between receipts ("Cancelar"), the closing commits the receipts of its open run before
// it stops: they stay, counted, and the next closing stores the rest once.
TEST_F(FechamentoCaixas, AClosingStoppedBetweenReceiptsKeepsThoseOfItsOpenRun)
{
    diaDoCaixa1();
    bib = std::make_unique<BibliotecaCaixas>(*funcoes);
    OpcoesFechamento o;
    o.biblioteca = bib.get();
    o.hoje = QDate(2025, 1, 10);
    bool parar = false;
    o.cupom = [&parar](int cupom) { parar = parar || cupom == 11; };
    o.cancelado = [&parar] { return parar; };
    FechamentoDoCaixa r = FechaCaixa(contexto(), doRegistro(1), o);
    EXPECT_EQ(r.estado, FechamentoDoCaixa::Interrompido);
    EXPECT_EQ(r.cupons, 2);
    // Nothing of the run waits uncommitted: undoing the transaction keeps both receipts.
    aplicativo->mainTx.rollbackRetaining();
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_CUPOM FROM CUPOM_FISCAL ORDER BY 1")), (QStringList{QStringLiteral("10"), QStringLiteral("11")}));
    EXPECT_EQ(estoque(1), QStringLiteral("8.5"));
    EXPECT_EQ(estado(1), QStringLiteral("F"));
    r = fecha(1);
    EXPECT_EQ(r.estado, FechamentoDoCaixa::Fechado) << r.mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.cupons, 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")), 4);
    EXPECT_EQ(estoque(1), QStringLiteral("8.5"));
    EXPECT_EQ(estoque(2), QStringLiteral("8"));
    EXPECT_EQ(parcelas().size(), 3);
}

TEST_F(FechamentoCaixas, TheWindowPostsTheImmediateSalesOfEveryDeskReadOnce)
{
    caixaGeralLigado();
    ASSERT_FALSE(HasFatalFailure());
    caixa(1);
    vendas(1, R"([{"Nro_Cupom": 1, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "For_Pag": "00", "Tip_Ven": "V", "Sub_tot": 150.00}])");
    caixa(2);
    vendas(2, R"([{"Nro_Cupom": 1, "Nro_Cai": 2, "Data_Ven": "2025-01-10", "For_Pag": "00", "Tip_Ven": "V", "Sub_tot": 80.50}])");
    TfrmMerFechaCaixa w(contexto());
    w.show();
    ASSERT_EQ(w.lstCaixas->count(), 2);
    EXPECT_TRUE(w.pnlCaixaGeral->isVisible());
    EXPECT_EQ(w.lblNomePlano->text(), QStringLiteral("Vendas PDV"));
    EXPECT_EQ(w.cmbContaDinheiro->currentText(), QStringLiteral("Cofre"));
    w.btnAtualizaClick();
    EXPECT_EQ(w.lstCaixas->item(1)->text(), QStringLiteral(" 02 - Caixa   ( Caixa Fechado )"));
    EXPECT_EQ(linhasEm(*caixaVKQ, QStringLiteral("SELECT VALOR, CONTA, CONTA_DIN, HISTORICO FROM MOV_CAIXA")),
              QStringList{QStringLiteral("230.5|7|3|Fechamento caixa mercado - vendas a vist")});
    // Nothing read, nothing posted.
    w.btnAtualizaClick();
    EXPECT_EQ(linhasEm(*caixaVKQ, QStringLiteral("SELECT COUNT(*) FROM MOV_CAIXA")), QStringList{QStringLiteral("1")});
}

TEST_F(FechamentoCaixas, APostingRefusedLeavesTheDesksOpenAndTheNextRunPostsOnce)
{
    caixaGeralLigado();
    ASSERT_FALSE(HasFatalFailure());
    caixa(1);
    vendas(1, R"([{"Nro_Cupom": 1, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "For_Pag": "00", "Tip_Ven": "V", "Sub_tot": 150.00}])");
    TfrmMerFechaCaixa w(contexto());
    w.show();
    ASSERT_EQ(w.lstCaixas->count(), 1);
    {
        // The posting fails after the desk's sales were stored: the desk keeps its open mark.
        vk::test::ScriptedDialogs dialogs;
        dialogs.expect(QString::fromUtf8(kMsgTransacaoNaoEfetuada)).click(QStringLiteral("OK"));
        vk::db::setStatementHook([](const QString&, const QString& sql, const QVariantMap&) {
            if (sql.contains(QLatin1String("Mov_Caixa"), Qt::CaseInsensitive)) throw vk::db::DbError(QStringLiteral("falha de teste"));
        });
        w.btnAtualizaClick();
        vk::db::setStatementHook({});
    }
    EXPECT_EQ(estado(1), QStringLiteral("F"));
    EXPECT_EQ(linhasEm(*caixaVKQ, QStringLiteral("SELECT COUNT(*) FROM MOV_CAIXA")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(linhasEm(*aplicativo, QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")), QStringList{QStringLiteral("1")});
    // Run again: the receipt is not stored twice and the whole day is posted once.
    w.btnAtualizaClick();
    EXPECT_EQ(estado(1), QStringLiteral("T"));
    EXPECT_EQ(linhasEm(*caixaVKQ, QStringLiteral("SELECT VALOR FROM MOV_CAIXA")), QStringList{QStringLiteral("150")});
    EXPECT_EQ(linhasEm(*aplicativo, QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")), QStringList{QStringLiteral("1")});
}

// The desk program's tables in its own code page, as its header's language driver marks it: the
// same day written in code page 850 and in Windows-1252 is stored alike.
TEST_F(FechamentoCaixas, ReadsEachTableInTheCodePageItsHeaderNames)
{
    int nro = 1;
    for (const char* cp : {"cp850", "cp1252"}) {
        SCOPED_TRACE(cp);
        caixa(nro, "LIBERADO\r\n", QString::fromLatin1(cp));
        vendas(nro, QStringLiteral(R"([{"Nro_Cupom": 1, "Nro_Cai": %1, "Data_Ven": "2025-01-10", "Operador": "JOSÉ", "For_Pag": "14",
                                      "Sub_tot": 10.00, "Linha_Adc1": "ÉRICA MÜLLER Ção^123", "Linha_Adc3": "Rua São João^Maringá"}])")
                        .arg(nro)
                        .toUtf8());
        const FechamentoDoCaixa r = fecha(nro);
        EXPECT_EQ(r.estado, FechamentoDoCaixa::Fechado) << r.mensagens.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(linhas(QStringLiteral("SELECT OPERADOR, NOM_CLI, END_CLI, CID_CLI FROM CUPOM_FISCAL WHERE NRO_CX = %1").arg(nro)),
                  QStringList{QStringLiteral("JOSÉ|ÉRICA MÜLLER Ção|Rua São João|Maringá")});
        EXPECT_EQ(estado(nro), QStringLiteral("T"));
        ++nro;
    }
}

// A header that counts fewer rows than its table holds (the desk program stopped between a row
// and its header): the table is refused naming it, nothing of it is stored and the desk stays
// open; once the desk program has mended it, the run again stores every row.
TEST_F(FechamentoCaixas, ATableWhoseHeaderCountsFewerRowsIsRefusedWhole)
{
    caixa(1);
    vendas(1, R"([{"Nro_Cupom": 1, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "For_Pag": "00", "Sub_tot": 10.00},
                  {"Nro_Cupom": 2, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "For_Pag": "00", "Sub_tot": 20.00}])");
    const QString tabela = vk::dbf::findNoCase(pastaDo(1), QStringLiteral("Vendas.dbf"));
    const auto contaNoCabecalho = [&](char n) {
        QFile f(tabela);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(4);
        f.write(QByteArray(1, n));
    };
    contaNoCabecalho(1);
    FechamentoDoCaixa r = fecha(1);
    EXPECT_EQ(r.estado, FechamentoDoCaixa::Incompleto);
    ASSERT_EQ(r.mensagens.size(), 1);
    EXPECT_TRUE(r.mensagens[0].contains(QStringLiteral("VENDAS.DBF"))) << r.mensagens[0].toStdString();
    EXPECT_TRUE(r.mensagens[0].contains(QStringLiteral("conta 1 registros e o arquivo guarda 2"))) << r.mensagens[0].toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")), 0);
    EXPECT_EQ(estado(1), QStringLiteral("F"));

    contaNoCabecalho(2);
    r = fecha(1);
    EXPECT_EQ(r.estado, FechamentoDoCaixa::Fechado) << r.mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")), 2);
}

// The instalment plan typed at the desk ("<days>^<count>^") beyond what the receivables take is
// refused naming the field: that receipt is not stored and the desk stays open; the others are.
TEST_F(FechamentoCaixas, AnInstalmentPlanBeyondTheBoundIsRefusedNamingTheField)
{
    struct Caso {
        const char* plano;
        bool aceito;
    } casos[] = {{"30^99^", true}, {"^1^", true}, {"365^2^", true}, {"30^5000^", false}, {"30^100^", false},
                 {"366^2^", false}, {"30^-2^", false}, {"30^9999999999^", false}, {"1e3^2^", false}};
    QStringList linhasVendas;
    int cupom = 1;
    for (const Caso& c : casos)
        linhasVendas << QStringLiteral(R"({"Nro_Cupom": %1, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "For_Pag": "03", "Tip_Ven": "P",
                                           "Sub_tot": 150.00, "Cod_Cli": 5, "Linha_Adc2": "%2"})")
                            .arg(cupom++)
                            .arg(QLatin1String(c.plano));
    // One cent cannot be split in two.
    linhasVendas << QStringLiteral(R"({"Nro_Cupom": %1, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "For_Pag": "03", "Tip_Ven": "P",
                                       "Sub_tot": 0.01, "Cod_Cli": 5, "Linha_Adc2": "30^2^"})")
                        .arg(cupom);
    caixa(1);
    vendas(1, (QLatin1Char('[') + linhasVendas.join(QLatin1Char(',')) + QLatin1Char(']')).toUtf8());
    const FechamentoDoCaixa r = fecha(1);
    EXPECT_EQ(r.estado, FechamentoDoCaixa::Incompleto);
    QStringList aceitos, recusados;
    cupom = 1;
    for (const Caso& c : casos) (c.aceito ? aceitos : recusados) << QString::number(cupom++);
    recusados << QString::number(cupom);
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_CUPOM FROM CUPOM_FISCAL ORDER BY NRO_CUPOM")), aceitos);
    for (const QString& n : recusados) {
        const auto it = std::find_if(r.mensagens.begin(), r.mensagens.end(),
                                     [&](const QString& m) { return m.startsWith(QStringLiteral("O cupom %1 do caixa 1 não foi gravado").arg(n)); });
        ASSERT_NE(it, r.mensagens.end()) << "receipt " << n.toStdString();
        EXPECT_TRUE(it->contains(QStringLiteral("Linha_Adc2"))) << it->toStdString();
    }
    // The widest plan accepted: 99 instalments 30 days apart, adding up to the sale.
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT COUNT(*), SUM(VLR_PAR), MAX(DATA_VEN) FROM CONTASARECEBER WHERE NRO_TIT = '1-1'")),
              QStringList{QStringLiteral("99|150|%1").arg(QDate(2025, 1, 10).addDays(30 * 99).toString(QStringLiteral("dd/MM/yyyy")))});
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER WHERE NRO_TIT = '4-1'")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(estado(1), QStringLiteral("F"));
}

// The desk program's tables as other versions of it write them, made by python3-dbf: the items
// with a memo field (dBase III with its .dbt), and the sales and items in Visual FoxPro (with
// its .fpt), the release word after a byte-order mark. Each is read whole and its day stored; a
// memo file left behind on the desk refuses
// the table before anything is stored, naming it.
TEST_F(FechamentoCaixas, TablesWithMemoFieldsOrOfVisualFoxProAreReadWhole)
{
    const auto refaz = [&](int nro, const QString& arquivo, const char* estrutura, const char* tipo) {
        QFile::remove(vk::dbf::findNoCase(pastaDo(nro), arquivo));
        vk::test::pythonDebian(QStringLiteral("import sys, dbf\n"
                                              "dbf.Table(sys.argv[1], sys.argv[2], dbf_type=sys.argv[3], codepage='cp1252').close()\n"),
                               {pastaDo(nro) + arquivo, QLatin1String(estrutura), QLatin1String(tipo)});
    };
    const char* kItens = "Nro_Cupom N(8,0); Nro_Cai N(3,0); Data_Ven D; Nro_Item N(4,0); Cod_Mer N(8,0); Vlr_Uni N(12,2); "
                         "Qtd_Ven N(12,3); Sub_Tot N(12,2); Obs M";
    const char* kVendas = "Nro_Cupom N(8,0); Nro_Cai N(3,0); Data_Ven D; Operador C(15); For_Pag C(2); Tip_Ven C(1); Sub_tot N(12,2); "
                          "Vlr_Pag N(12,2); Vlr_Tro N(12,2); Cod_Cli N(8,0); Linha_Adc1 C(80); Linha_Adc2 C(40); Linha_Adc3 C(80); Obs M";
    struct Caso {
        const char* tipo;
        bool vendasTambem;
    } casos[] = {{"db3", false}, {"vfp", true}};
    int nro = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        // Its FluxoCx.txt saved by an editor that puts a byte-order mark first.
        caixa(nro, "\xEF\xBB\xBFLIBERADO\r\n");
        refaz(nro, QStringLiteral("ItensVenda.dbf"), kItens, c.tipo);
        if (c.vendasTambem) refaz(nro, QStringLiteral("Vendas.dbf"), kVendas, c.tipo);
        vendas(nro, QStringLiteral(R"([{"Nro_Cupom": 1, "Nro_Cai": %1, "Data_Ven": "2025-01-10", "For_Pag": "00", "Tip_Ven": "V",
                                        "Sub_tot": 15.00%2}])")
                        .arg(nro)
                        .arg(c.vendasTambem ? QStringLiteral(R"(, "Obs": "Cliente pediu nota, entregar às 18h")") : QString())
                        .toUtf8());
        itens(nro, QStringLiteral(R"([{"Nro_Cupom": 1, "Nro_Cai": %1, "Data_Ven": "2025-01-10", "Nro_Item": 1, "Cod_Mer": 1, "Vlr_Uni": 10.00,
                                       "Qtd_Ven": 1.5, "Sub_Tot": 15.00, "Obs": "sem cebola"}])")
                       .arg(nro)
                       .toUtf8());
        const FechamentoDoCaixa r = fecha(nro);
        EXPECT_EQ(r.estado, FechamentoDoCaixa::Fechado) << r.mensagens.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ITENSCUPOM WHERE NRO_CX = %1").arg(nro)), 1);
        EXPECT_EQ(estado(nro), QStringLiteral("T"));
        ++nro;
    }
    EXPECT_EQ(estoque(1), QStringLiteral("7"));

    // The memo file left behind: refused, naming the table, before any receipt is stored.
    caixa(3);
    refaz(3, QStringLiteral("ItensVenda.dbf"), kItens, "db3");
    vendas(3, R"([{"Nro_Cupom": 1, "Nro_Cai": 3, "Data_Ven": "2025-01-10", "For_Pag": "00", "Sub_tot": 15.00}])");
    itens(3, R"([{"Nro_Cupom": 1, "Nro_Cai": 3, "Data_Ven": "2025-01-10", "Nro_Item": 1, "Cod_Mer": 1, "Vlr_Uni": 10.00, "Qtd_Ven": 1.5,
                  "Sub_Tot": 15.00, "Obs": "sem cebola"}])");
    ASSERT_TRUE(QFile::remove(vk::dbf::findNoCase(pastaDo(3), QStringLiteral("ItensVenda.dbt"))));
    const FechamentoDoCaixa r = fecha(3);
    EXPECT_EQ(r.estado, FechamentoDoCaixa::Incompleto);
    ASSERT_EQ(r.mensagens.size(), 1);
    EXPECT_TRUE(r.mensagens[0].startsWith(QStringLiteral("A tabela ItensVenda.dbf tem campos memo"))) << r.mensagens[0].toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL WHERE NRO_CX = 3")), 0);
    EXPECT_EQ(estado(3), QStringLiteral("F"));
    EXPECT_EQ(estoque(1), QStringLiteral("7"));
}

// A receipt and its items are stored whole or not at all: a receipt without a date keeps its
// item out and the stock unmoved; an item without a date keeps its receipt out; an item the
// database refuses undoes its receipt and the other items' stock. The run again stores what
// could not be stored then, once.
TEST_F(FechamentoCaixas, AReceiptAndItsItemsAreStoredWholeOrNotAtAll)
{
    caixa(1);
    vendas(1, R"([{"Nro_Cupom": 1, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "For_Pag": "00", "Sub_tot": 10.00},
                  {"Nro_Cupom": 2, "Nro_Cai": 1, "For_Pag": "00", "Sub_tot": 10.00},
                  {"Nro_Cupom": 3, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "For_Pag": "00", "Sub_tot": 10.00},
                  {"Nro_Cupom": 4, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "For_Pag": "03", "Tip_Ven": "P", "Sub_tot": 50.00,
                   "Cod_Cli": 5, "Linha_Adc2": "30^2^"}])");
    itens(1, R"([{"Nro_Cupom": 1, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "Nro_Item": 1, "Cod_Mer": 1, "Vlr_Uni": 10.00, "Qtd_Ven": 1, "Sub_Tot": 10.00},
                 {"Nro_Cupom": 2, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "Nro_Item": 1, "Cod_Mer": 2, "Vlr_Uni": 10.00, "Qtd_Ven": 1, "Sub_Tot": 10.00},
                 {"Nro_Cupom": 3, "Nro_Cai": 1, "Nro_Item": 1, "Cod_Mer": 2, "Vlr_Uni": 10.00, "Qtd_Ven": 1, "Sub_Tot": 10.00},
                 {"Nro_Cupom": 4, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "Nro_Item": 1, "Cod_Mer": 1, "Vlr_Uni": 10.00, "Qtd_Ven": 2, "Sub_Tot": 20.00},
                 {"Nro_Cupom": 4, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "Nro_Item": 2, "Cod_Mer": 2, "Vlr_Uni": 10.00, "Qtd_Ven": 3, "Sub_Tot": 30.00}])");
    FechamentoDoCaixa r;
    {
        // The database refuses receipt 4's second item.
        int inseridos = 0;
        vk::db::setStatementHook([&inseridos](const QString&, const QString& sql, const QVariantMap&) {
            if (sql.trimmed().startsWith(QLatin1String("insert into ITENSCUPOM"), Qt::CaseInsensitive) && ++inseridos == 3)
                throw vk::db::DbError(QStringLiteral("falha de teste"));
        });
        r = fecha(1);
        vk::db::setStatementHook({});
    }
    EXPECT_EQ(r.estado, FechamentoDoCaixa::Incompleto);
    const QString todas = r.mensagens.join(QLatin1Char('\n'));
    EXPECT_TRUE(todas.contains(QStringLiteral("O cupom 2 do caixa 1 não foi gravado: não tem data de venda."))) << todas.toStdString();
    EXPECT_TRUE(todas.contains(QStringLiteral("O cupom 3 do caixa 1 não foi gravado: o item 1 (registro 3 de ItensVenda) não tem data de venda.")))
        << todas.toStdString();
    EXPECT_TRUE(todas.contains(QStringLiteral("O cupom 4 do caixa 1 não foi gravado (item 2, registro 5 de ItensVenda): "))) << todas.toStdString();
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_CUPOM FROM CUPOM_FISCAL ORDER BY 1")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_CUPOM, NRO_ITEM FROM ITENSCUPOM ORDER BY 1, 2")), QStringList{QStringLiteral("1|1")});
    EXPECT_TRUE(parcelas().isEmpty());
    EXPECT_EQ(estoque(1), QStringLiteral("9"));
    EXPECT_EQ(estoque(2), QStringLiteral("10"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE")), 1);
    EXPECT_EQ(estado(1), QStringLiteral("F"));

    // Again: receipt 4 whole, once; the receipts without dates still out.
    r = fecha(1);
    EXPECT_EQ(r.estado, FechamentoDoCaixa::Incompleto);
    EXPECT_EQ(r.cupons, 1);
    EXPECT_EQ(r.itens, 2);
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_CUPOM, NRO_ITEM FROM ITENSCUPOM ORDER BY 1, 2")),
              (QStringList{QStringLiteral("1|1"), QStringLiteral("4|1"), QStringLiteral("4|2")}));
    EXPECT_EQ(parcelas().size(), 2);
    EXPECT_EQ(estoque(1), QStringLiteral("7"));
    EXPECT_EQ(estoque(2), QStringLiteral("7"));
    r = fecha(1);
    EXPECT_EQ(r.cupons + r.itens, 0);
    EXPECT_EQ(estoque(2), QStringLiteral("7"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE")), 3);
}

// A quantity the desk program overflowed (dBase fills the field with asterisks) refuses the
// items table before anything of the day is stored, naming the table, the record and the field;
// mended, the run again stores the whole day.
TEST_F(FechamentoCaixas, AnOverflowedNumberRefusesItsTableBeforeAnythingIsStored)
{
    caixa(1);
    vendas(1, R"([{"Nro_Cupom": 1, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "For_Pag": "00", "Sub_tot": 10.00},
                  {"Nro_Cupom": 2, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "For_Pag": "00", "Sub_tot": 10.00}])");
    itens(1, R"([{"Nro_Cupom": 1, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "Nro_Item": 1, "Cod_Mer": 1, "Vlr_Uni": 10.00, "Qtd_Ven": 1, "Sub_Tot": 10.00},
                 {"Nro_Cupom": 2, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "Nro_Item": 1, "Cod_Mer": 2, "Vlr_Uni": 10.00, "Qtd_Ven": 1, "Sub_Tot": 10.00}])");
    // Qtd_Ven of the second record: after the deletion flag and Nro_Cupom (8), Nro_Cai (3),
    // Data_Ven (8), Nro_Item (4), Cod_Mer (8) and Vlr_Uni (12), 12 wide.
    const auto qtdDoSegundo = [&](const QByteArray& texto) {
        QFile f(pastaDo(1) + QStringLiteral("ItensVenda.dbf"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray h = f.read(12);
        const int cabecalho = quint8(h[8]) | quint8(h[9]) << 8, registro = quint8(h[10]) | quint8(h[11]) << 8;
        ASSERT_EQ(registro, 1 + 8 + 3 + 8 + 4 + 8 + 12 + 12 + 12);
        f.seek(cabecalho + registro + 1 + 8 + 3 + 8 + 4 + 8 + 12);
        f.write(texto);
    };
    qtdDoSegundo("************");
    FechamentoDoCaixa r = fecha(1);
    EXPECT_EQ(r.estado, FechamentoDoCaixa::Incompleto);
    ASSERT_EQ(r.mensagens.size(), 1);
    EXPECT_TRUE(r.mensagens[0].startsWith(QStringLiteral("A tabela ItensVenda.dbf foi recusada e nada dela foi gravado. Registro 2: ")))
        << r.mensagens[0].toStdString();
    EXPECT_TRUE(r.mensagens[0].contains(QStringLiteral("QTD_VEN"), Qt::CaseInsensitive)) << r.mensagens[0].toStdString();
    EXPECT_TRUE(r.mensagens[0].contains(QStringLiteral("\"************\""))) << r.mensagens[0].toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ITENSCUPOM")), 0);
    EXPECT_EQ(estoque(1), QStringLiteral("10"));
    EXPECT_EQ(estado(1), QStringLiteral("F"));

    qtdDoSegundo("       1.000");
    r = fecha(1);
    EXPECT_EQ(r.estado, FechamentoDoCaixa::Fechado) << r.mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ITENSCUPOM")), 2);
    EXPECT_EQ(estoque(1), QStringLiteral("9"));
    EXPECT_EQ(estoque(2), QStringLiteral("9"));
}

// A best seller's day: each receipt sells products 1 and 2 several times. With the shop's
// defaults a product's row moves once per receipt, by all its items of it; with the audit log or
// the stock in the stock log on, once per item (each move's stock is recorded). Either way the day
// leaves what the items add up to, counted here by SQL of the test's own: one coupon item and one
// log row per item with its quantity, each product's stock less what its items sold, its last
// sale date that of its last item in the table (an earlier date in the last receipt), and the
// stock after each item where the stock log records it.
TEST_F(FechamentoCaixas, ABestSellersDayLeavesTheRowsAndTotalsOfItsItems)
{
    constexpr int kCupons = 30;
    struct ItemDoCupom {
        int produto;
        const char* quantidade;
    };
    const ItemDoCupom itensDoCupom[] = {{1, "0.5"}, {2, "1"}, {1, "1.5"}, {1, "0.25"}, {2, "2"}};
    struct Caso {
        const char* nome;
        const char* ajuste; // the setting switched on, none for the defaults
        bool porItem;       // the row moves at every item
    } casos[] = {{"defaults", nullptr, false}, {"stock in the log", "chk_ver_est_no_log", true}, {"audit log", "chkLog_de_caixa", true}};
    int nro = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.ajuste) {
            ajuste(QLatin1String(c.ajuste), QStringLiteral("SIM"));
            bib.reset();
            fechaBiblioteca();
            criaBiblioteca();
        }
        sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 1000, DATA_ULTVEN = NULL WHERE COD_RED IN (1, 2)"));
        sql(QStringLiteral("DELETE FROM LOGESTOQUE"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        caixa(nro);
        QStringList vendasJson, itensJson;
        for (int i = 1; i <= kCupons; ++i) {
            vendasJson << QStringLiteral(R"({"Nro_Cupom": %1, "Nro_Cai": %2, "Data_Ven": "2025-01-10", "For_Pag": "00", "Tip_Ven": "V", "Sub_tot": 10.00})")
                              .arg(i)
                              .arg(nro);
            int j = 1;
            for (const ItemDoCupom& it : itensDoCupom) {
                const bool antes = i == kCupons && j == 4; // the last item of product 1, dated the day before
                itensJson << QStringLiteral(R"({"Nro_Cupom": %1, "Nro_Cai": %2, "Data_Ven": "%3", "Nro_Item": %4, "Cod_Mer": %5, "Vlr_Uni": 2.00, )"
                                            R"("Qtd_Ven": %6, "Sub_Tot": 1.00})")
                                 .arg(i)
                                 .arg(nro)
                                 .arg(antes ? QStringLiteral("2025-01-09") : QStringLiteral("2025-01-10"))
                                 .arg(j)
                                 .arg(it.produto)
                                 .arg(QLatin1String(it.quantidade));
                ++j;
            }
        }
        vendas(nro, (QLatin1Char('[') + vendasJson.join(QLatin1Char(',')) + QLatin1Char(']')).toUtf8());
        itens(nro, (QLatin1Char('[') + itensJson.join(QLatin1Char(',')) + QLatin1Char(']')).toUtf8());

        int movimentos = 0;
        vk::db::setStatementHook([&movimentos](const QString&, const QString& sql, const QVariantMap&) {
            if (sql.trimmed().startsWith(QLatin1String("UPDATE Mercadorias"), Qt::CaseInsensitive)) ++movimentos;
        });
        const FechamentoDoCaixa r = fecha(nro);
        vk::db::setStatementHook({});
        ASSERT_EQ(r.estado, FechamentoDoCaixa::Fechado) << r.mensagens.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(r.itens, kCupons * 5);
        EXPECT_EQ(movimentos, c.porItem ? kCupons * 5 : kCupons * 2);

        const QString desk = QString::number(nro);
        // One coupon item and one log row per item, with its quantity and receipt.
        EXPECT_EQ(linhas(QStringLiteral("SELECT COD_MER, COUNT(*), SUM(QTD_VEN), SUM(SUB_TOT) FROM ITENSCUPOM WHERE NRO_CX = %1 GROUP BY COD_MER").arg(desk)),
                  (QStringList{QStringLiteral("1|90|67.5|90"), QStringLiteral("2|60|90|60")}));
        EXPECT_EQ(linhas(QStringLiteral("SELECT COD_MER, COUNT(*), SUM(QTD_EST_LOG), MIN(NRO_DOC), MAX(NRO_DOC), MIN(OPER), MAX(HIS_LOG) "
                                        "FROM LOGESTOQUE GROUP BY COD_MER")),
                  (QStringList{QStringLiteral("1|90|67.5|1|30|-|CFV de caixa mercado"), QStringLiteral("2|60|90|1|30|-|CFV de caixa mercado")}));
        // Each item's log row against its coupon item: receipt, product and quantity alike.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ITENSCUPOM i WHERE i.NRO_CX = %1 AND (SELECT COUNT(*) FROM LOGESTOQUE l "
                                       "WHERE l.NRO_DOC = i.NRO_CUPOM AND l.COD_MER = i.COD_MER AND l.QTD_EST_LOG = i.QTD_VEN) = 0").arg(desk)),
                  0);
        // Each product's stock less what its items sold.
        EXPECT_EQ(linhas(QStringLiteral("SELECT m.COD_RED, m.QTD_EST, 1000 - (SELECT SUM(i.QTD_VEN) FROM ITENSCUPOM i WHERE i.COD_MER = m.COD_RED "
                                        "AND i.NRO_CX = %1), m.DATA_ULTVEN FROM MERCADORIAS m WHERE m.COD_RED IN (1, 2) ORDER BY 1").arg(desk)),
                  (QStringList{QStringLiteral("1|932.5|932.5|09/01/2025"), QStringLiteral("2|910|910|10/01/2025")}));
        if (c.ajuste && QLatin1String(c.ajuste) == QLatin1String("chk_ver_est_no_log")) {
            // The stock after each item, as its row moved item by item.
            QStringList esperado;
            vk::Decimal estoque(1000);
            for (int i = 1; i <= kCupons; ++i)
                for (const ItemDoCupom& it : itensDoCupom)
                    if (it.produto == 1) {
                        estoque = estoque - *vk::Decimal::fromString(QLatin1String(it.quantidade));
                        esperado << estoque.toShortString();
                    }
            std::sort(esperado.begin(), esperado.end());
            QStringList lidos = linhas(QStringLiteral("SELECT QTD_EST_PRO FROM LOGESTOQUE WHERE COD_MER = 1"));
            std::sort(lidos.begin(), lidos.end());
            EXPECT_EQ(lidos, esperado);
        }
        // Again: nothing twice.
        const FechamentoDoCaixa de_novo = fecha(nro);
        EXPECT_EQ(de_novo.cupons + de_novo.itens, 0);
        EXPECT_EQ(estoque(1), QStringLiteral("932.5"));
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE")), kCupons * 5);
        ++nro;
    }
}

// A desk left open because one receipt failed is not posted to the cash book; the run again
// stores the missing receipt, closes the desk and posts its whole day once.
TEST_F(FechamentoCaixas, ADeskLeftOpenIsPostedOnlyWhenItClosesAndOnce)
{
    caixaGeralLigado();
    ASSERT_FALSE(HasFatalFailure());
    caixa(1);
    vendas(1, R"([{"Nro_Cupom": 1, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "For_Pag": "00", "Tip_Ven": "V", "Sub_tot": 100.00},
                  {"Nro_Cupom": 2, "Nro_Cai": 1, "Data_Ven": "2025-01-10", "For_Pag": "00", "Tip_Ven": "V", "Sub_tot": 50.00}])");
    TfrmMerFechaCaixa w(contexto());
    w.show();
    ASSERT_EQ(w.lstCaixas->count(), 1);
    {
        vk::test::ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("O cupom 2 do caixa 1 não foi gravado")).click(QStringLiteral("Fechar"));
        dialogs.expect(QStringLiteral("O caixa 1 continua aberto")).click(QStringLiteral("Fechar"));
        int cupons = 0;
        vk::db::setStatementHook([&cupons](const QString&, const QString& sql, const QVariantMap&) {
            if (sql.trimmed().startsWith(QLatin1String("insert into CUPOM_FISCAL"), Qt::CaseInsensitive) && ++cupons == 2)
                throw vk::db::DbError(QStringLiteral("falha de teste"));
        });
        w.btnAtualizaClick();
        vk::db::setStatementHook({});
        EXPECT_EQ(dialogs.pending(), 0);
    }
    EXPECT_EQ(estado(1), QStringLiteral("F"));
    EXPECT_EQ(linhasEm(*caixaVKQ, QStringLiteral("SELECT COUNT(*) FROM MOV_CAIXA")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")), 1);

    w.btnAtualizaClick();
    EXPECT_EQ(estado(1), QStringLiteral("T"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")), 2);
    EXPECT_EQ(linhasEm(*caixaVKQ, QStringLiteral("SELECT VALOR FROM MOV_CAIXA")), QStringList{QStringLiteral("150")});
    // Closed: nothing listed is run again, nothing posted again.
    w.btnAtualizaClick();
    EXPECT_EQ(linhasEm(*caixaVKQ, QStringLiteral("SELECT SUM(VALOR), COUNT(*) FROM MOV_CAIXA")), QStringList{QStringLiteral("150|1")});
}

} // namespace
