// The stock and fuel-station gatherers of an EFD ICMS/IPI run on real databases and on Paradox
// tables written here as the fuel-station program keeps them: inventory with its reason, ICMS-ST
// stock with its credit, block K positions, and the fuel book's tank and nozzle days.
#include "FrameFixture.h"

#include <platform/db/MemTable.h>
#include <platform/os/Drives.h>
#include <taxfiles/sped/ColetaSped.h>
#include <taxfiles/sped/ExecucaoSped.h>

#include <QSettings>

// pxlib's header has no C++ linkage of its own.
extern "C" {
#include <paradox.h>
}

#include <cstring>

using namespace vk::test;
using vk::sped::ColetaSped;
using vk::sped::VariaveisExecucao;

namespace {

class EstoquePosto : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        escritor->Open_File();
        vars.inicio = QDate(2024, 2, 1);
        vars.fim = QDate(2024, 2, 29);
        vars.GeraFiscal = true;
        for (int c : {1, 2, 3}) produto(c, 0);
        coleta = std::make_unique<ColetaSped>(contexto(), *escritor, vars);
        coleta->mensagem = [this](const QString& m) { mensagens << m; };
    }
    void TearDown() override
    {
        coleta.reset();
        escritor->Close_File();
        QSettings(conf(), QSettings::IniFormat).remove(QStringLiteral("paradox/AplicativoBombas"));
        FrameFixture::TearDown();
    }
    static QString conf() { return QDir(vk::os::localPath(vk::os::programFolder())).filePath(QStringLiteral("vorlen.conf")); }
    void commit() { ASSERT_TRUE(aplicativo->dtmCommit()); }
    void inventario(int codMer, int ano, int mes, const QString& qtd, const QString& uni, const QString& sub)
    {
        sql(QStringLiteral("INSERT INTO MERCADORIAS_INVENTARIO (COD_MER, ANO_INV, MES_INV, COD_EMP, QTD_EST, VLR_UNI, SUB_TOT) "
                           "VALUES (:c, :a, :m, 1, :q, :u, :s)"),
            {{"c", codMer}, {"a", ano}, {"m", mes}, {"q", qtd}, {"u", uni}, {"s", sub}});
    }
    static QStringList rows(vk::db::MemTable& t, const QString& colunas) { return conjunto(t, colunas, true); }

    VariaveisExecucao vars;
    std::unique_ptr<ColetaSped> coleta;
    QStringList mensagens;
};

TEST_F(EstoquePosto, FebruaryDeclaresDecemberWithItsReasonAndDetail)
{
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, BASE_ICMS, ICMS_V) VALUES (5, '0000', 0, 18)"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET COD_TRI_ICM = 5"));
    inventario(-2023, -2023, 12, "1", "0", "0"); // reason 1: end of period
    inventario(1, 2023, 12, "2", "5.5", "11");
    inventario(2, 2023, 12, "3", "0", "0"); // no value: never read
    inventario(3, 2024, 2, "9", "1", "9");   // another month
    commit();
    vk::sped::EscolhasGeracao e;
    vk::sped::regraInventario(*coleta, e, 2, 2024);
    auto& t = escritor->registros.tblInventario;
    EXPECT_EQ(rows(t, "cod_item unidade qtd vl_uni vl_item nom_mer Motivo CST aliq_icms Perc_BC_Icms"),
              QStringList{"1|UN|2|5.5|11|Produto 1|1|||"});
    // The inventory is December's: dated 31/12 of that year.
    t.First();
    EXPECT_EQ(t.FieldByName(QStringLiteral("dt_inv")).AsDate(), QDate(2023, 12, 31));
    // The ICMS detail asked for every line.
    escritor->parametros.InventarioH020 = true;
    t.EmptyDataSet();
    vk::sped::regraInventario(*coleta, e, 2, 2024);
    EXPECT_EQ(rows(t, "cod_item Motivo CST aliq_icms Perc_BC_Icms"), QStringList{"1|1|000|18|100"});
}

TEST_F(EstoquePosto, ReasonThreeCarriesTheDetailOnEveryLine)
{
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, BASE_ICMS, ICMS_V) VALUES (5, '0200', 61.11, 12)"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET COD_TRI_ICM = 5"));
    inventario(-2024, -2024, 3, "3", "0", "0");
    inventario(1, 2024, 3, "1", "10", "10");
    inventario(2, 2024, 3, "1", "20", "20");
    commit();
    coleta->Dados_Inventario_Efd_Express(3, 2024);
    EXPECT_EQ(rows(escritor->registros.tblInventario, "cod_item Motivo CST aliq_icms Perc_BC_Icms"),
              (QStringList{"1|3|020|12|61.11", "2|3|020|12|61.11"}));
    // A March inventory is dated the last day of March.
    auto& t = escritor->registros.tblInventario;
    for (t.First(); !t.Eof(); t.Next()) EXPECT_EQ(t.FieldByName(QStringLiteral("dt_inv")).AsDate(), QDate(2024, 3, 31));
}

TEST_F(EstoquePosto, IcmsStStockWithItsCredit)
{
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_ST) VALUES (7, '0500', 0)"));
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_ST) VALUES (8, '0000', 0)"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET BASE_ICM_ST_RET = 3, COD_TRI_NFCE = 7 WHERE COD_RED = 1"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET BASE_ICM_ST_RET = 3, COD_TRI_NFCE = 8, COD_TRI_ICM = 8, ICM_PROG = '16' WHERE COD_RED = 2"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET BASE_ICM_ST_RET = 0, COD_TRI_NFCE = 7 WHERE COD_RED = 3"));
    inventario(1, 1020, 1, "10", "4.57", "45.7");
    inventario(2, 1020, 1, "2", "10", "20");
    inventario(3, 1020, 1, "5", "10", "50"); // no retained ST base
    inventario(1, 2020, 1, "99", "1", "99"); // a stock inventory, not the ST stock
    commit();
    vars.IcmsFimSt = true;
    coleta->Dados_Inventario_ST(1, 2020);
    EXPECT_EQ(rows(escritor->registros.tblInventarioIcmST, "cod_item qtd vlr_custo vl_item aliq_icm vlr_cred cst"),
              (QStringList{"1|10|4.57|45.7|18|8.23|0500", "2|2|10|20|18|3.6|060"}));
    EXPECT_TRUE(mensagens.isEmpty());
    // With no row the user is told and nothing is staged.
    sql(QStringLiteral("DELETE FROM MERCADORIAS_INVENTARIO"));
    commit();
    escritor->registros.tblInventarioIcmST.EmptyDataSet();
    coleta->Dados_Inventario_ST(1, 2020);
    EXPECT_EQ(mensagens, QStringList{QString::fromUtf8("Não ha registros para o Inventario ST no período")});
    EXPECT_TRUE(escritor->registros.tblInventarioIcmST.IsEmpty());
}

TEST_F(EstoquePosto, BlockKLeavesUseAndConsumptionOut)
{
    sql(QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP, TIPO_ITEM) VALUES (7, 'Consumo', '07 - Uso e consumo')"));
    sql(QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP, TIPO_ITEM) VALUES (4, 'Fabrica', '04 - Produto acabado')"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET DEP_MER = 7 WHERE COD_RED = 1"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET DEP_MER = 4 WHERE COD_RED = 3"));
    inventario(1, 24, 2, "5", "0", "5");
    inventario(2, 24, 2, "6", "0", "6"); // no department: goods for resale
    inventario(3, 24, 2, "7", "0", "7");
    commit();
    vk::sped::EscolhasGeracao e;
    vk::sped::regraBlocoK(*coleta, e, false, 2, 2024); // the setting off: nothing
    EXPECT_TRUE(escritor->registros.tblBlocoK.IsEmpty());
    vk::sped::regraBlocoK(*coleta, e, true, 2, 2024);
    EXPECT_EQ(rows(escritor->registros.tblBlocoK, "cod_item nom_mer qtd ind_est tipo_item"),
              (QStringList{"2|Produto 2|6|0|0", "3|Produto 3|7|0|4"}));
    coleta->Dados_Bloco_K(3, 24);
    EXPECT_EQ(mensagens, QStringList{QString::fromUtf8("Não ha registros para o Bloco K no período")});
}

// ---- Fuel station ----

struct Bico {
    long bomba, bico, tanque, combustivel, produto;
    bool livro;
};

void criaTabela(const QString& arquivo, std::vector<std::tuple<const char*, char, int>> campos,
                const std::vector<std::vector<QVariant>>& linhas)
{
    PX_boot();
    pxdoc_t* doc = PX_new();
    auto* defs = static_cast<pxfield_t*>(doc->malloc(doc, campos.size() * sizeof(pxfield_t), "campos"));
    int tamanho = 0;
    for (size_t i = 0; i < campos.size(); ++i) {
        const char* nome = std::get<0>(campos[i]);
        defs[i].px_fname = static_cast<char*>(doc->malloc(doc, strlen(nome) + 1, "nome"));
        strcpy(defs[i].px_fname, nome);
        defs[i].px_ftype = std::get<1>(campos[i]);
        defs[i].px_flen = std::get<2>(campos[i]);
        defs[i].px_fdc = 0;
        tamanho += std::get<2>(campos[i]);
    }
    ASSERT_GE(PX_create_file(doc, defs, int(campos.size()), QFile::encodeName(arquivo).constData(), pxfFileTypNonIndexDB), 0);
    PX_set_parameter(doc, "codepage", "1252");
    for (const auto& l : linhas) {
        std::vector<char> reg(size_t(tamanho), 0);
        int pos = 0;
        for (size_t i = 0; i < campos.size(); ++i) {
            const int len = std::get<2>(campos[i]);
            switch (std::get<1>(campos[i])) {
            case pxfLong: PX_put_data_long(doc, reg.data() + pos, len, int(l[i].toLongLong())); break;
            case pxfLogical: if (l[i].toBool()) PX_put_data_byte(doc, reg.data() + pos, len, 1); break;
            default: {
                QByteArray b = l[i].toString().toLatin1();
                PX_put_data_alpha(doc, reg.data() + pos, len, b.data());
            }
            }
            pos += len;
        }
        ASSERT_GE(PX_put_record(doc, reg.data()), 0);
    }
    PX_close(doc);
    PX_delete(doc);
}

class Posto : public EstoquePosto {
protected:
    void pasta(const std::vector<std::vector<QVariant>>& combustiveis, const std::vector<Bico>& bicos)
    {
        const QString p = QDir(folder()).filePath(QStringLiteral("Bombas"));
        QDir().mkpath(p);
        criaTabela(QDir(p).filePath(QStringLiteral("ProdutosLMC.DB")), {{"Cod_Pro", pxfLong, 4}, {"Nom_Pro", pxfAlpha, 50}},
                   combustiveis);
        std::vector<std::vector<QVariant>> l;
        for (const Bico& b : bicos)
            l.push_back({qlonglong(b.bomba), qlonglong(b.bico), qlonglong(b.tanque), qlonglong(b.combustivel),
                         qlonglong(b.produto), QStringLiteral("BICO"), b.livro});
        criaTabela(QDir(p).filePath(QStringLiteral("BombaBico.DB")),
                   {{"Nro_Bom", pxfLong, 4}, {"Nro_Bic", pxfLong, 4}, {"Nro_Tan", pxfLong, 4}, {"Cod_Pro_LMC", pxfLong, 4},
                    {"Cod_Pro_Est", pxfLong, 4}, {"Des_Pro", pxfAlpha, 30}, {"Pro_Lmc", pxfLogical, 1}},
                   l);
        QSettings(conf(), QSettings::IniFormat).setValue(QStringLiteral("paradox/AplicativoBombas"), p);
    }
    void bomba(int nro, int bico, const QString& serie)
    {
        sql(QStringLiteral("INSERT INTO BOMBA_BICO (NRO_BOM, NRO_BIC, NRO_TAN, COD_COMBUST, NRO_SERIE, FABRICANTE, MODELO, TIPO_MED) "
                           "VALUES (:b, :n, 1, 910101001, :s, 'Wayne', 'Duplex', '0')"),
            {{"b", nro}, {"n", bico}, {"s", serie}});
    }
    void lacre(int nro, int bico, const QString& lacre)
    {
        sql(QStringLiteral("INSERT INTO BOMBA_LACRES (NRO_BOM, NRO_BIC, NRO_LACRE, DATA_LACRE) VALUES (:b, :n, :l, '2024-01-05')"),
            {{"b", nro}, {"n", bico}, {"l", lacre}});
    }
    void dia(int combustivel, const QDate& d, const QVariantMap& colunas)
    {
        QString cols = QStringLiteral("COD_PRO, DATA_LV"), vals = QStringLiteral(":p, :d");
        QVariantMap p{{"p", combustivel}, {"d", d}};
        for (auto it = colunas.begin(); it != colunas.end(); ++it) {
            cols += QStringLiteral(", ") + it.key();
            vals += QStringLiteral(", :") + it.key();
            p.insert(it.key(), it.value());
        }
        sql(QStringLiteral("INSERT INTO LIVROLMC (%1) VALUES (%2)").arg(cols, vals), p);
    }
};

TEST_F(Posto, TankDayNetsPurchasesAndNozzleSalesAgainstTheClosingStock)
{
    pasta({{qlonglong(1), QStringLiteral("GASOLINA COMUM")}, {qlonglong(2), QStringLiteral("ETANOL")}},
          {{1, 1, 1, 1, 1, true}, {2, 1, 1, 1, 1, true}, {3, 1, 2, 2, 2, false}});
    bomba(1, 1, QStringLiteral("SER-1"));
    bomba(2, 1, QStringLiteral("SER-2"));
    for (const char* l : {"L1", "L2", "L3"}) lacre(1, 1, QString::fromLatin1(l));
    dia(1, QDate(2024, 2, 10),
        {{"NRO_TQ1", 1}, {"ABE_TQ1", "10000,000"}, {"FEC_TQ1", "10450,000"}, {"COM_TQ2", "1"}, {"COM_QTD2", "5000,000"},
         {"COM_TQ3", "7"}, {"COM_QTD3", "999"}, // a purchase into a tank not in use adds nothing
         {"VEN_B1", "1"}, {"VEN_TQ1", "1"}, {"VEN_A1", "100"}, {"VEN_F1", "3100"}, {"AFE_1", "0"}, {"VEN_TO1", "3000"},
         {"VEN_B2", "2"}, {"VEN_TQ2", "1"}, {"VEN_A2", "50"}, {"VEN_F2", "1550"}, {"AFE_2", "0"}, {"VEN_TO2", "1500"},
         {"VEN_TOTAL", "4500,000"}});
    dia(1, QDate(2024, 2, 11), {{"NRO_TQ1", 1}, {"ABE_TQ1", "10450"}, {"FEC_TQ1", "10450"}, {"VEN_TOTAL", "0"}});
    dia(2, QDate(2024, 2, 10), {{"NRO_TQ1", 2}, {"ABE_TQ1", "800"}, {"FEC_TQ1", "800"}, {"VEN_TOTAL", "0"}});
    commit();
    coleta->Dados_Posto_Comb_Efd_Express();
    auto& r = escritor->registros;
    const int serial = int(QDate(1899, 12, 30).daysTo(QDate(2024, 2, 10)));
    EXPECT_EQ(rows(r.tblMov_comb_tq, "cod_pro_lmc num_tq dt_fecha_int est_abe vol_entrada vol_venda vol_perda vol_sobra fech_fisico"),
              (QStringList{QStringLiteral("1|1|%1|10000|5000|4500|50|0|10450").arg(serial),
                           QStringLiteral("1|1|%1|10450|0|0|0|0|10450").arg(serial + 1),
                           QStringLiteral("2|2|%1|800|0|0|0|0|800").arg(serial)}));
    EXPECT_EQ(rows(r.tblMov_comb, "cod_pro_lmc cod_item dt_fech cod_comb est_abe vol_entrada vol_perda vol_sobra fecha_fisico vol_venda"),
              (QStringList{"1|1|10/02|910101001|10000|5000|50|0|10450|4500", "1|1|11/02|910101001|10450|0|0|0|10450|0",
                           "2||10/02||800|0|0|0|800|0"})); // a fuel without a book nozzle: empty codes
    EXPECT_EQ(rows(r.tblMov_Cob_vol_v, "num_tq num_bico val_abe val_fec val_afer val_venda"),
              (QStringList{"1|1|100|3100|0|3000", "1|2|50|1550|0|1500"}));
    EXPECT_EQ(rows(r.tblBombas, "cod_pro_lmc cod_bomba num_bico num_tq cod_item cod_comb serie fabricante modelo tp_med"),
              (QStringList{"1|1|1|1|1|910101001|SER-1|Wayne|Duplex|0", "1|2|1|1|1|910101001|SER-2|Wayne|Duplex|0"}));
    EXPECT_EQ(rows(r.tblBombas_lacre, "cod_bomba num_bico nro_lacre data_lacre"),
              (QStringList{"1|1|L1|05/01", "1|1|L2|05/01", "1|1|L3|05/01"}));
}

TEST_F(Posto, MissingAliasOrTableEndsTheRunInTheUsersWords)
{
    try {
        coleta->Dados_Posto_Comb_Efd_Express();
        ADD_FAILURE() << "no alias";
    } catch (const vk::sped::ColetaInterrompida& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("AplicativoBombas"))) << e.texto().toStdString();
    }
    pasta({}, {});
    QFile::remove(QDir(folder()).filePath(QStringLiteral("Bombas/BombaBico.DB")));
    try {
        coleta->Dados_Posto_Comb_Efd_Express();
        ADD_FAILURE() << "no table";
    } catch (const vk::sped::ColetaInterrompida& e) {
        EXPECT_TRUE(e.texto().startsWith(QString::fromUtf8("A tabela BombaBico.DB do programa do posto"))) << e.texto().toStdString();
    }
}

} // namespace

namespace {

// The EFD ICMS/IPI gatherers on a first installation's settings: the stock of the year before
// in February, block K of the month, no fuel book for a shop that is no fuel station.
TEST_F(EstoquePosto, TheIcmsIpiGatherersRunInTheirOrder)
{
    inventario(-2023, -2023, 12, "1", "0", "0");
    inventario(1, 2023, 12, "2", "5", "10");
    inventario(2, 24, 2, "4", "0", "4");
    commit();
    vars.GeraFiscal = false;
    vk::sped::EscolhasGeracao e;
    vk::sped::coletaFiscal(*coleta, e, vars, true, 2, 2024);
    EXPECT_TRUE(vars.GeraFiscal);
    EXPECT_EQ(rows(escritor->registros.tblInventario, "cod_item qtd Motivo"), QStringList{"1|2|1"});
    EXPECT_EQ(rows(escritor->registros.tblBlocoK, "cod_item qtd"), QStringList{"2|4"});
    EXPECT_TRUE(escritor->registros.tblMov_comb.IsEmpty());
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('\n')).toStdString();
}

} // namespace
