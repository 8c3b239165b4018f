// The EFD ICMS/IPI driver through the writer window, and its accounting export: the empty
// blocks, block K without its box, the 1010 indicators, the credits carried, the grid view and a
// refused critique or confirmation that leave the earlier file; the carry read from the previous
// month and kept with the file in one operation (a refused commit keeps nothing).
#include "ArquivoEfdFixture.h"

#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <taxfiles/sped/ColetaSped.h>
#include <taxfiles/sped/ExecucaoSped.h>
#include <taxfiles/writers/frmEFD_PC_Txt.h>
#include <tests/support/EstruturaSped.h>
#include <tests/support/Fiacao.h>
#include <tests/support/ScriptedDialogs.h>

using namespace vk::test;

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
        const QString c = janela->GeraFile_FISCAL_PVA(17, pasta(), visualiza, exportacao, false, vk::Decimal::parse(QLatin1String(credito)),
                                                      {}, {});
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
    EXPECT_TRUE(janela->parametros.Resultado.isEmpty());
    EXPECT_EQ(QDir(pasta()).entryList(QDir::Files), QStringList{QFileInfo(arquivoFiscal()).fileName()}); // no temporary left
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

} // namespace
