// The EFD ICMS/IPI driver through the writer window, and its accounting export: the empty
// blocks, block K without its box, the 1010 indicators, the credits carried, the grid view and a
// refused critique or confirmation that leave the earlier file (or none), a name the file cannot
// take that keeps nothing; a fuel station's 1010; a month of documents checked with the Guia's
// arithmetic; the carry read from the previous month and kept with the file in one operation (a
// refused commit keeps nothing); a run killed while it stages block C or while it writes.
#include "ArquivoEfdFixture.h"
#include "FiscalFixture.h"

#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <taxfiles/sped/ColetaSped.h>
#include <taxfiles/sped/ExecucaoSped.h>
#include <taxfiles/writers/frmEFD_PC_Txt.h>

#include <QProcess>
#include <QStorageInfo>

#include <csignal>
#include <unistd.h>
#include <cstdio>
#include <map>
#include <tests/support/DiscoPequeno.h>
#include <tests/support/EstruturaSped.h>
#include <tests/support/Fiacao.h>
#include <tests/support/ProcessoFilho.h>
#include <tests/support/ScriptedDialogs.h>

using namespace vk::test;
using namespace vk::literals;

namespace {

class GeracaoFiscal : public ArquivoEfdFixture {
protected:
    void SetUp() override
    {
        ArquivoEfdFixture::SetUp();
        escritor->Close_File(); // the run is the window's
        ger_uteis = &uteis;
        janela = std::make_unique<TFrmEFD_PC_Txt>(ctx(), *sped);
        janela->Open_File();
        preenche(*janela);
        janela->parametros.Perfil = QStringLiteral("A");
        janela->estado.execucaoPC = false;
    }
    void TearDown() override
    {
        janela->Close_File();
        janela.reset();
        ger_uteis = nullptr;
        ArquivoEfdFixture::TearDown();
    }
    Contexto ctx() const
    {
        Contexto c = contexto();
        c.dialogos = const_cast<Tger_uteis*>(&uteis);
        return c;
    }
    QString arquivoFiscal(const char* tipo = "Efd_Fiscal_Pva_") const
    {
        return pasta() + QLatin1Char('/') + QLatin1String(tipo) + QStringLiteral("11222333000181_01012025_31012025.txt");
    }
    QString gera(bool exportacao = false, bool visualiza = false, const char* credito = "0")
    {
        vk::efd::CreditosAnteriores anteriores;
        anteriores.icms = vk::Decimal::parse(QLatin1String(credito));
        const QString c = janela->GeraFile_FISCAL_PVA(17, pasta(), visualiza, exportacao, false, anteriores);
        dados = le(arquivoFiscal(exportacao ? "Exp_Ctb_" : "Efd_Fiscal_Pva_"));
        return c;
    }
    static QStringList registros(const QByteArray& d, const QString& reg)
    {
        QStringList r;
        for (const QString& l : linhasDe(d))
            if (l.startsWith(QLatin1Char('|') + reg + QLatin1Char('|'))) r << l;
        return r;
    }
    std::string problemas() const
    {
        return vk::test::sped::verificaEfd(dados, vk::test::sped::TipoEfd::IcmsIpi).join(QLatin1Char('\n')).toStdString();
    }
    // Each run on a writer of its own, as the generation window does it.
    void novaExecucao()
    {
        janela->Close_File();
        janela = std::make_unique<TFrmEFD_PC_Txt>(ctx(), *sped);
        janela->Open_File();
        preenche(*janela);
        janela->parametros.Perfil = QStringLiteral("A");
        janela->estado.execucaoPC = false;
    }
    // The unit UN is named in the installation: nobody is asked.
    void unidadeConhecida()
    {
        sped->INSERTFILE(QStringLiteral("UNIDADE_MEDIDA"), {QStringLiteral("APE_UNI"), QStringLiteral("UN"), QStringLiteral("NOM_UNI"),
                                                            QStringLiteral("UNIDADE")});
        sped->dtmSpedCommit().exige();
    }
    // An item sold on coupons in the period, in unit UN.
    void itemDeCupom()
    {
        janela->registros.tblB_0190.AppendRecord({QStringLiteral("UN"), QStringLiteral("UNIDADE")});
        linhaDe(janela->registros.tblB_0200,
                {{"cod_Item", "1001"}, {"desc_item", "ARROZ 5KG"}, {"unid_inv", "UN"}, {"tipo_item", 0}, {"cod_ncm", "10063021"}, {"vd_CF", "T"}},
                {});
    }
    // A month of 520 own exits of 10.00 at 18 %, one item each: block C's staging commits on
    // the way (every 500 steps) before the file is written.
    void mesDeNotas()
    {
        itemDeCupom();
        RegistrosSped& r = janela->registros;
        for (int n = 1; n <= 520; ++n) {
            notaEm(r, {{"num_doc_not", n}, {"control", n}, {"chv_nfe", QStringLiteral("4325011122233300018155001%1").arg(n, 19, 10, QLatin1Char('0'))},
                       {"dt_doc", QDate(2025, 1, 10)}, {"dt_e_s", QDate(2025, 1, 10)}, {"vl_doc", 10.00_dec}, {"vl_merc", 10.00_dec},
                       {"vl_bc_icms", 10.00_dec}, {"vl_icms", 1.80_dec}});
            itemEm(r, {{"num_doc_not", n}, {"control", n}, {"vl_item", 10.00_dec}, {"vl_bc_icms", 10.00_dec}, {"aliq_icms", 18_dec},
                       {"vl_icms", 1.80_dec}});
        }
    }
    // The carry of January kept with the file, as the generation window keeps it.
    QString chaveJaneiro() const { return vk::sped::chaveCreditoDoMes(QDate(2025, 1, 1), janela->parametros.CnpjEmpresa); }
    void confirmaDeVerdade(vk::sped::ColetaSped& coleta)
    {
        janela->confirmaFiscal = [this, &coleta](const QString& credito) {
            vk::sped::confirmaArquivoFiscal(ctx(), *janela, janela->fiscal, coleta, chaveJaneiro(), credito);
        };
    }
    void antigo()
    {
        QFile f(arquivoFiscal());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ARQUIVO ANTERIOR\r\n");
    }

    Tger_uteis uteis{vk::test::contextoDaFiacao()};
    std::unique_ptr<TFrmEFD_PC_Txt> janela;
    QByteArray dados;
};

TEST_F(GeracaoFiscal, AMonthWithoutDocumentsCarriesItsCreditAndHasEveryBlock)
{
    // An item sold on coupons in the period: the file lists it and its unit.
    janela->registros.tblB_0190.AppendRecord({QStringLiteral("UN"), QStringLiteral("UNIDADE")});
    vk::db::MemTable& itens = janela->registros.tblB_0200;
    itens.Append();
    itens.FieldByName(QStringLiteral("cod_Item")).setValue(QStringLiteral("1001"));
    itens.FieldByName(QStringLiteral("desc_item")).setValue(QStringLiteral("ARROZ 5KG"));
    itens.FieldByName(QStringLiteral("unid_inv")).setValue(QStringLiteral("UN"));
    itens.FieldByName(QStringLiteral("tipo_item")).setValue(0);
    itens.FieldByName(QStringLiteral("cod_ncm")).setValue(QStringLiteral("10063021"));
    itens.FieldByName(QStringLiteral("vd_CF")).setValue(QStringLiteral("T"));
    itens.Post();
    QString confirmado;
    janela->confirmaFiscal = [&](const QString& c) { confirmado = c; };
    QString credito;
    {
        // The installation does not know the unit yet: the user names it once.
        ScriptedDialogs d;
        d.expect(QStringLiteral("Apelido: UN")).fill(QStringLiteral("edtTexto"), QStringLiteral("UNIDADE")).click(QStringLiteral("OK"));
        credito = gera(false, false, "1523.4");
    }
    EXPECT_EQ(problemas(), "");
    EXPECT_EQ(credito, QStringLiteral("1523.4|0|0"));
    EXPECT_EQ(confirmado, credito) << "the carry is kept with the file";
    EXPECT_EQ(registros(dados, "B001") + registros(dados, "B990"), (QStringList{"|B001|1|", "|B990|2|"}));
    EXPECT_EQ(registros(dados, "G001") + registros(dados, "G990"), (QStringList{"|G001|1|", "|G990|2|"}));
    EXPECT_EQ(registros(dados, "C001"), QStringList{"|C001|1|"});
    EXPECT_EQ(registros(dados, "K001"), QStringList{"|K001|1|"}) << "the block K box is not ticked";
    EXPECT_EQ(registros(dados, "1010"), QStringList{"|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|"});
    EXPECT_TRUE(janela->parametros.Resultado.startsWith(QStringLiteral("Arquivo gerado com sucesso... \n") + arquivoFiscal()));
    EXPECT_TRUE(janela->parametros.Resultado.contains(QString::fromUtf8("Crédito de ICMS    R$ = 1.523,40")));
}

TEST_F(GeracaoFiscal, TheAccountingExportListsEveryUnitAndCarriesNothing)
{
    janela->registros.tblB_0190.AppendRecord({QStringLiteral("KG"), QStringLiteral("QUILOGRAMA")});
    bool confirmou = false;
    janela->confirmaFiscal = [&](const QString&) { confirmou = true; };
    QString credito;
    {
        ScriptedDialogs d;
        d.expect(QStringLiteral("Apelido: KG")).fill(QStringLiteral("edtTexto"), QStringLiteral("QUILOGRAMA")).click(QStringLiteral("OK"));
        credito = gera(true, false, "1523.4");
    }
    EXPECT_FALSE(dados.isEmpty());
    EXPECT_EQ(problemas(), "");
    EXPECT_EQ(credito, QStringLiteral("0|0|0")) << "the export starts from no credit";
    EXPECT_EQ(registros(dados, "B001") + registros(dados, "B990"), (QStringList{"|B001|1|", "|B990|2|"}));
    EXPECT_EQ(registros(dados, "1010"), QStringList{"|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|"});
    EXPECT_TRUE(confirmou);
}

TEST_F(GeracaoFiscal, TheGridViewARefusedCritiqueOrARefusedConfirmationLeaveTheEarlierFile)
{
    antigo();
    bool confirmou = false;
    janela->confirmaFiscal = [&](const QString&) { confirmou = true; };
    {
        ScriptedDialogs d;
        d.expect(QString()).inspect([](QDialog& w) { EXPECT_EQ(w.objectName(), QStringLiteral("FrmEFD_PC_Txt")); }).reject();
        EXPECT_EQ(gera(false, true), QString());
    }
    EXPECT_EQ(dados, QByteArray("ARQUIVO ANTERIOR\r\n"));

    janela->critica = [] { return false; };
    EXPECT_EQ(gera(), QString());
    EXPECT_EQ(dados, QByteArray("ARQUIVO ANTERIOR\r\n"));
    EXPECT_FALSE(confirmou);

    janela->critica = nullptr;
    janela->confirmaFiscal = [](const QString&) {
        throw vk::db::DbError(QString::fromUtf8("Transação não efetuada, será revertida, favor tentar novamente."));
    };
    {
        ScriptedDialogs d;
        d.expect(QString::fromUtf8("O arquivo não foi gerado: Transação não efetuada, será revertida, favor tentar novamente."))
            .click(QStringLiteral("Fechar"));
        EXPECT_EQ(gera(), QString());
    }
    EXPECT_EQ(dados, QByteArray("ARQUIVO ANTERIOR\r\n"));
    // The run's result says why, for the window's memo: never a success.
    EXPECT_TRUE(janela->parametros.Resultado.startsWith(QString::fromUtf8("O arquivo não foi gerado"))) << janela->parametros.Resultado.toStdString();
    EXPECT_EQ(QDir(pasta()).entryList(QDir::Files), QStringList{QFileInfo(arquivoFiscal()).fileName()}); // no temporary left
}

// The file's folder on a full disk (a small file system mounted here, filled by another file),
// then read-only: the clerk reads the cause in Portuguese, naming the folder, with what to do;
// never the system's English, an unknown error or "try again".
TEST_F(GeracaoFiscal, AFullDiskAndAReadOnlyFolderAreToldByTheirCause)
{
    const QString disco = folder() + QStringLiteral("/pendrive");
    const vk::test::DiscoPequeno pequeno(disco, "256k");
    if (!pequeno.montado) GTEST_SKIP() << "this machine does not allow mounting a tmpfs";
    // Filled to the last byte by another file (cat stops at the full disk).
    QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cat /dev/zero > \"$0\"/lastro"), disco});
    ASSERT_EQ(QStorageInfo(disco).bytesAvailable(), 0);
    const auto gera = [&](const QString& causa) {
        ScriptedDialogs d;
        d.expect(QString::fromUtf8("O arquivo não foi gerado: ")).click(QStringLiteral("Fechar"));
        EXPECT_EQ(janela->GeraFile_FISCAL_PVA(17, disco, false, false, false, {}), QString());
        ASSERT_EQ(d.shown().size(), 1);
        const QString lido = d.shown().front();
        EXPECT_TRUE(lido.contains(causa)) << lido.toStdString();
        for (const char* nao : {"No space", "Unknown error", "Read-only", "Transação não efetuada", "tentar novamente."})
            EXPECT_FALSE(lido.contains(QString::fromUtf8(nao))) << lido.toStdString();
        EXPECT_TRUE(janela->parametros.Resultado.contains(causa)) << janela->parametros.Resultado.toStdString();
        EXPECT_EQ(QDir(disco).entryList(QDir::Files), QStringList{QStringLiteral("lastro")});
    };
    gera(QString::fromUtf8("O disco da pasta %1 está cheio").arg(QDir::toNativeSeparators(disco)));
    novaExecucao();
    ASSERT_TRUE(pequeno.somenteLeitura());
    gera(QString::fromUtf8("A pasta %1 está num disco só de leitura").arg(QDir::toNativeSeparators(disco)));
}

TEST_F(GeracaoFiscal, MarchReadsFebruarysCarryAndARefusedCommitKeepsIt)
{
    ConfigGeralStore& cfg = contexto().configuracao();
    const QString cnpj = QStringLiteral("11.222.333/0001-81");
    const QString fevereiro = vk::sped::chaveCreditoAnterior(QDate(2025, 3, 1), cnpj);
    cfg.Grava_Valor_Referencia(fevereiro, QStringLiteral("1523.4|20.5|0"));
    contexto().modAplicativo().dtmCommit().exige();

    const struct {
        const char *caixaIcms, *caixaSt, *icms, *st;
    } casos[] = {{"0", "0", "1523.4", "20.5"}, {"10", "0", "10", "20.5"}, {"0", "7.25", "1523.4", "7.25"}};
    for (const auto& c : casos) {
        const vk::efd::CreditosAnteriores a = vk::sped::creditosAnteriores(contexto(), QDate(2025, 3, 1), cnpj,
                                                                          vk::Decimal::parse(QLatin1String(c.caixaIcms)),
                                                                          vk::Decimal::parse(QLatin1String(c.caixaSt)));
        EXPECT_EQ(a.icms, vk::Decimal::parse(QLatin1String(c.icms))) << c.caixaIcms;
        EXPECT_EQ(a.icmsSt, vk::Decimal::parse(QLatin1String(c.st))) << c.caixaSt;
    }
    // A first month has no carry.
    EXPECT_EQ(vk::sped::creditosAnteriores(contexto(), QDate(2024, 3, 1), cnpj, {}, {}).icms, vk::Decimal());

    // March's carry and the stock's ST credit, kept together or not at all.
    vk::sped::VariaveisExecucao vars;
    vk::sped::ColetaSped coleta(contexto(), *janela, vars);
    janela->fiscal.creditoEstoqueAGuardar = vk::efd::EstadoFiscal::CreditoEstoque{QStringLiteral("ICM_ST_03-05/2019"), vk::Decimal(100)};
    const QString marco = vk::sped::chaveCreditoDoMes(QDate(2025, 3, 1), cnpj);
    // The stock credit cannot be kept (a key longer than its column): the carry written before
    // it in the same operation is undone.
    janela->fiscal.creditoEstoqueAGuardar->janela = QString(300, QLatin1Char('X'));
    EXPECT_ANY_THROW(vk::sped::confirmaArquivoFiscal(contexto(), *janela, janela->fiscal, coleta, marco, QStringLiteral("300|0|0")));
    janela->fiscal.creditoEstoqueAGuardar->janela = QStringLiteral("ICM_ST_03-05/2019");
    EXPECT_EQ(cfg.Busca_Valor_Referencia(marco), QString());
    EXPECT_EQ(cfg.Busca_Valor_Referencia(fevereiro), QStringLiteral("1523.4|20.5|0"));
    EXPECT_FALSE(vk::efd::creditoGuardadoST(*janela, QStringLiteral("ICM_ST_03-05/2019")).has_value());

    vk::sped::confirmaArquivoFiscal(contexto(), *janela, janela->fiscal, coleta, marco, QStringLiteral("300|0|0"));
    EXPECT_EQ(cfg.Busca_Valor_Referencia(marco), QStringLiteral("300|0|0"));
    EXPECT_EQ(vk::efd::creditoGuardadoST(*janela, QStringLiteral("ICM_ST_03-05/2019")), vk::Decimal(100));
}

// A carry with many states is longer than a settings value's 50 characters: it is kept whole
// and April reads every state's balance back; an entry that names no state is left out.
TEST_F(GeracaoFiscal, ACarryOfManyStatesIsKeptWholeAndReadBackByState)
{
    ConfigGeralStore& cfg = contexto().configuracao();
    const QString cnpj = QStringLiteral("11.222.333/0001-81");
    const QString marco = vk::sped::chaveCreditoDoMes(QDate(2025, 3, 1), cnpj);
    const QString texto = QStringLiteral("300|7.2|50|AM=1.5;BA=2;RJ=32;X=9|GO=10/2;MG=0/4.5;PR=150/40;RS=3.33/0;SC=1/1");
    ASSERT_GT(texto.size(), 50);
    vk::sped::VariaveisExecucao vars;
    vk::sped::ColetaSped coleta(contexto(), *janela, vars);
    vk::sped::confirmaArquivoFiscal(contexto(), *janela, janela->fiscal, coleta, marco, texto);
    EXPECT_EQ(cfg.Busca_Valor_Referencia(marco), QStringLiteral("300|7.2|50")); // the classic form
    const vk::efd::CreditosAnteriores a = vk::sped::creditosAnteriores(contexto(), QDate(2025, 4, 1), cnpj, {}, {});
    const auto d = [](const char* t) { return vk::Decimal::parse(QLatin1String(t)); };
    EXPECT_EQ(a.icms, d("300"));
    EXPECT_EQ(a.icmsSt, d("7.2"));
    EXPECT_EQ(a.ipi, d("50"));
    EXPECT_EQ(a.stPorEstado, (std::map<QString, vk::Decimal>{{"AM", d("1.5")}, {"BA", d("2")}, {"RJ", d("32")}}));
    EXPECT_EQ(a.difalPorEstado, (std::map<QString, vk::efd::CreditoDifal>{{"GO", {d("10"), d("2")}}, {"MG", {d("0"), d("4.5")}},
                                                                          {"PR", {d("150"), d("40")}}, {"RS", {d("3.33"), d("0")}},
                                                                          {"SC", {d("1"), d("1")}}}));
    // The text the writer makes of those balances is the one read.
    vk::efd::EstadoFiscal e;
    e.apuracao.SaldoCredorTransportar = a.icms;
    e.apuracao.SaldoCredorTransportarST = a.icmsSt;
    e.SaldoCredorTransportarIpi = a.ipi;
    e.SaldoCredorTransportarStPorEstado = a.stPorEstado;
    for (const auto& [uf, v] : a.difalPorEstado) {
        e.difal[uf].credorTransportarDifal = v.difal;
        e.difal[uf].credorTransportarFcp = v.fcp;
    }
    EXPECT_EQ(vk::efd::creditoATransportar(e), QString(texto).remove(QStringLiteral(";X=9")));
}

TEST_F(GeracaoFiscal, AFuelStationTicksTheFuelIndicatorOutsideTheAccountingExport)
{
    const struct {
        bool exportacao;
        const char* indicadores;
    } casos[] = {{false, "|1010|N|N|S|N|N|N|N|N|N|N|N|N|N|"}, {true, "|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|"}};
    unidadeConhecida();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.exportacao ? "accounting export" : "normal file");
        novaExecucao();
        itemDeCupom();
        linhaDe(janela->registros.tblBombas,
                {{"cod_pro_lmc", "1"}, {"cod_bomba", 1}, {"num_bico", 1}, {"num_tq", 1}, {"cod_item", "1"}, {"cod_comb", "910101001"},
                 {"serie", "SER-1"}, {"fabricante", "Wayne"}, {"modelo", "Duplex"}, {"tp_med", "1"}},
                {});
        gera(c.exportacao);
        EXPECT_EQ(problemas(), "");
        EXPECT_EQ(registros(dados, "1010"), QStringList{QLatin1String(c.indicadores)});
        // The pump's own register comes with the fuel lines, never in the export.
        EXPECT_EQ(registros(dados, "1350").size(), c.exportacao ? 0 : 1);
    }
}

TEST_F(GeracaoFiscal, AMonthOfDocumentsKeepsTheGuiasArithmeticAndCarriesTheBalance)
{
    RegistrosSped& r = janela->registros;
    r.tblB_0190.AppendRecord({QStringLiteral("UN"), QStringLiteral("UNIDADE")});
    for (const char* codigo : {"1001", "1002"})
        linhaDe(r.tblB_0200,
                {{"cod_Item", codigo}, {"desc_item", "ARROZ 5KG"}, {"unid_inv", "UN"}, {"tipo_item", 0}, {"cod_ncm", "10063021"},
                 {"cm_NFE_T", "T"}},
                {});
    // An own NF-e exit of 100.00 and 50.00 at 18 % and a supplier's note of 200.00 at 12 %.
    const QVariantMap janeiro{{"dt_doc", QDate(2025, 1, 10)}, {"dt_e_s", QDate(2025, 1, 10)}};
    QVariantMap saida = janeiro;
    saida.insert({{"vl_doc", 150.00_dec}, {"vl_merc", 150.00_dec}, {"vl_bc_icms", 150.00_dec}, {"vl_icms", 27.00_dec}});
    notaEm(r, saida);
    itemEm(r, {{"vl_item", 100.00_dec}, {"vl_bc_icms", 100.00_dec}, {"aliq_icms", 18_dec}, {"vl_icms", 18.00_dec}});
    itemEm(r, {{"cod_item", "1002"}, {"vl_item", 50.00_dec}, {"vl_bc_icms", 50.00_dec}, {"aliq_icms", 18_dec}, {"vl_icms", 9.00_dec}});
    QVariantMap entrada = janeiro;
    entrada.insert({{"ind_oper", "0"}, {"ind_emit", "1"}, {"cod_part", "F1"}, {"num_doc_not", 2}, {"control", 2},
                    {"chv_nfe", "35250199888777000166550010000000021000000025"}, {"vl_doc", 200.00_dec}, {"vl_merc", 200.00_dec},
                    {"vl_bc_icms", 200.00_dec}, {"vl_icms", 24.00_dec}});
    notaEm(r, entrada);
    itemEm(r, {{"num_doc_not", 2}, {"control", 2}, {"cfop", "1102"}, {"vl_item", 200.00_dec}, {"vl_bc_icms", 200.00_dec},
               {"aliq_icms", 12_dec}, {"vl_icms", 24.00_dec}});
    QString credito;
    {
        ScriptedDialogs d;
        d.expect(QStringLiteral("Apelido: UN")).fill(QStringLiteral("edtTexto"), QStringLiteral("UNIDADE")).click(QStringLiteral("OK"));
        credito = gera(false, false, "10");
    }
    // C100 against its C190, C190 against the note's C170, E110's balance: the checker's arithmetic.
    EXPECT_EQ(problemas(), "");
    EXPECT_EQ(registros(dados, "C001"), QStringList{"|C001|0|"});
    EXPECT_EQ(registros(dados, "C100").size(), 2);
    EXPECT_EQ(registros(dados, "C170").size(), 1) << "store mode: only the supplier's note lists its items";
    EXPECT_EQ(registros(dados, "C190"), (QStringList{"|C190|000|5102|18,00|150|150,00|27,00|0,00|0,00|0,00|0,00||",
                                                     "|C190|000|1102|12,00|200|200,00|24,00|0,00|0,00|0,00|0,00||"}));
    // Debits 27 against credits 24 and the 10 carried: nothing to pay, 7 to carry.
    EXPECT_EQ(registros(dados, "E110"), QStringList{"|E110|27|0|0|0|24|0|0|0|10|0|0|0|7|0|"});
    EXPECT_EQ(credito, QStringLiteral("7|0|0"));
}

TEST_F(GeracaoFiscal, AFileThatCannotTakeItsNameKeepsNoCarryAndARefusedCommitLeavesNoFile)
{
    QStringList confirmados;
    janela->confirmaFiscal = [&](const QString& c) { confirmados << c; };
    // A folder stands where the file would go: the carry must not be kept without the file.
    ASSERT_TRUE(QDir().mkpath(arquivoFiscal()));
    {
        ScriptedDialogs d;
        d.expect(QString::fromUtf8("O arquivo não foi gerado")).click(QStringLiteral("Fechar"));
        EXPECT_EQ(gera(), QString());
    }
    EXPECT_TRUE(confirmados.isEmpty());
    // The run's result says why, for the window's memo: never a success.
    EXPECT_TRUE(janela->parametros.Resultado.startsWith(QString::fromUtf8("O arquivo não foi gerado"))) << janela->parametros.Resultado.toStdString();
    ASSERT_TRUE(QDir(arquivoFiscal()).removeRecursively());

    // No earlier file and the commit refused: nothing is left under the name.
    janela->confirmaFiscal = [](const QString&) { throw vk::db::DbError(QStringLiteral("commit recusado")); };
    {
        ScriptedDialogs d;
        d.expect(QString::fromUtf8("O arquivo não foi gerado")).click(QStringLiteral("Fechar"));
        EXPECT_EQ(gera(), QString());
    }
    EXPECT_FALSE(QFileInfo::exists(arquivoFiscal()));
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(GeracaoFiscal, ARunKilledWhileStagingOrWritingLeavesTheEarlierFileAndTheCarry)
{
    unidadeConhecida();
    ConfigGeralStore& cfg = contexto().configuracao();
    cfg.Grava_Valor_Referencia(chaveJaneiro(), QStringLiteral("5|0|0")); // kept by an earlier run
    contexto().modAplicativo().dtmCommit().exige();
    // The file an uninterrupted run writes, elsewhere.
    mesDeNotas();
    QString credito;
    janela->confirmaFiscal = [&](const QString& c) { credito = c; };
    const QString referencia = pasta() + QStringLiteral("/referencia");
    QDir().mkpath(referencia);
    janela->GeraFile_FISCAL_PVA(17, referencia, false, false, false, {});
    const QByteArray esperado = le(referencia + QLatin1Char('/') + QFileInfo(arquivoFiscal()).fileName());
    ASSERT_FALSE(esperado.isEmpty());
    dados = esperado;
    EXPECT_EQ(problemas(), "");
    EXPECT_EQ(credito, QStringLiteral("0|0|0"));
    antigo();

    janela->Close_File();
    janela.reset();
    escritor.reset();
    sped.reset();
    fechaModulos();
    for (const char* ponto : {"preparo", "escrita"}) {
        SCOPED_TRACE(ponto);
        const FimDoFilho fim = rodaTesteFilho(QStringLiteral("GeracaoFiscalMorta.*"),
                                              {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_PONTO"), QLatin1String(ponto)}});
        ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
        ASSERT_TRUE(fim.saida.contains(QStringLiteral("MORREU ") + QLatin1String(ponto))) << fim.saida.toStdString();
        EXPECT_EQ(le(arquivoFiscal()), QByteArray("ARQUIVO ANTERIOR\r\n"));
        EXPECT_EQ(QDir(pasta()).entryList(QDir::Files), QStringList{QFileInfo(arquivoFiscal()).fileName()});
    }

    // The next run on the same databases: the carry as it was, then the same file byte for byte.
    reabreModulos();
    sped = std::make_unique<TdtmSped>(*nfe);
    escritor = std::make_unique<vk::sped::EscritorEfd>(*sped);
    janela = std::make_unique<TFrmEFD_PC_Txt>(ctx(), *sped);
    janela->Open_File();
    preenche(*janela);
    janela->parametros.Perfil = QStringLiteral("A");
    janela->estado.execucaoPC = false;
    EXPECT_EQ(contexto().configuracao().Busca_Valor_Referencia(chaveJaneiro()), QStringLiteral("5|0|0"));
    mesDeNotas();
    vk::sped::VariaveisExecucao vars;
    vk::sped::ColetaSped coleta(ctx(), *janela, vars);
    confirmaDeVerdade(coleta);
    EXPECT_EQ(gera(), credito);
    EXPECT_TRUE(dados == esperado);
    EXPECT_EQ(contexto().configuracao().Busca_Valor_Referencia(chaveJaneiro()), credito);
}

// The child: the same month, killed at the point its parent names.
class GeracaoFiscalMorta : public SoComoFilho<GeracaoFiscal> {};

TEST_F(GeracaoFiscalMorta, KilledAtItsPoint)
{
    const QByteArray ponto = qgetenv("VORLEN_PONTO");
    mesDeNotas();
    vk::sped::VariaveisExecucao vars;
    vk::sped::ColetaSped coleta(ctx(), *janela, vars);
    confirmaDeVerdade(coleta);
    TFrmEFD_PC_Txt* w = janela.get();
    janela->progresso = [w, ponto](QChar, int, int) {
        // Staging: block C's kept lines past the first commit, nothing of block E yet. Writing:
        // the kept lines copied into the file, block H begun.
        const bool preparo = ponto == "preparo" && w->contador(QStringLiteral("C")) > 700 && w->contador(QStringLiteral("E")) == 0;
        const bool escrita = ponto == "escrita" && w->contador(QStringLiteral("H")) >= 1;
        if (preparo || escrita) {
            std::printf("MORREU %s\n", ponto.constData());
            std::fflush(stdout);
            std::raise(SIGKILL);
        }
        return true;
    };
    janela->GeraFile_FISCAL_PVA(17, pasta(), false, false, false, {});
    std::printf("NAO MORREU\n");
}

} // namespace
