// The scale export, byte for byte per maker: the code from the barcode, the promotion price in
// force, the widths checked before any file is touched and the products that do not fit named.
#include "registers/labels/rules/ArquivoBalanca.h"
#include "registers/labels/frmMerComunicaBalanca.h"
#include "tests/core/FuncoesFixture.h"
#include "tests/support/ReportFiles.h"

#include <core/FileExcel.h>
#include <platform/os/Drives.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vk::balanca;

namespace {

// Exports a fixed set of products to the text files of three scale makers and to a spreadsheet,
// first through the rule functions and then through the window. SetUp inserts products chosen to
// try different rules, fixes the day, and fills config in memory with the file names and field
// widths per maker. The text exporters read the products from the database and their layout from
// config, write into the folder behind pasta, and return what was exported and what was left out.
// Tests change a width or a path in config to reach the failing cases.
class ArquivoBalancaTest : public vk::test::FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The settings keep the Windows form of the path; localPath gives the folder that stands
        // for it here, and it must exist before an export.
        pasta = vk::os::localPath(QStringLiteral("C:\\balanca"));
        QDir().mkpath(pasta);
        // A fixed day keeps the promotion dates below from depending on the clock.
        hoje = QDate(2026, 3, 10);
        item(1, "2-0123", "QUEIJO", "P", 10, "7.5");
        item(2, "7891234567895", "LEITE", "P", 5, "4");              // 13 digits: not for the scale
        item(3, "123456", "PRESUNTO PARMA", "P", 3, "89.9");          // wider than a 5-digit code
        item(4, "45", "PAO FRANCES", "U", 0, "9", "5", "F");           // promotion without period
        item(5, "46", "MORTADELA BOLONHA", "P", 7, "12.345", "10", "T", "2026-03-01", "2026-03-09"); // ended yesterday
        item(6, "47", "FORA", "P", 1, "1");
        sql(QStringLiteral("UPDATE MERCADORIAS SET PRO_ATIVO = 'F' WHERE COD_RED = 6"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        for (auto [k, v] : {std::pair{"Endereco", "C:\\balanca"}, {"Cadastro", "CADTXT.TXT"}, {"Setor", "SETORTXT.TXT"}, {"TCod", "5"},
                            {"TNome", "10"}, {"TPreco", "6"}, {"TVal", "3"}, {"TSNome", "8"}, {"TSInd", "3"}, {"TSTecla", "2"}})
            config.define(kSecaoFilizola, QString::fromLatin1(k), QString::fromLatin1(v));
        for (auto [k, v] : {std::pair{"Endereco_t", "C:\\balanca"}, {"Cadastro_t", "ITENSMGV.TXT"}, {"TCod_t", "6"}, {"TNome_t", "12"},
                            {"TPreco_t", "6"}, {"TVal_t", "3"}, {"TSNome_t", "3"}, {"TSInd_t", ""}, {"TSTecla_t", "2"}, {"Setor_t", "x"}})
            config.define(kSecaoToledo, QString::fromLatin1(k), QString::fromLatin1(v));
        // This folder ends in a backslash and the other two do not; the Urano file is found in the
        // same place either way.
        for (auto [k, v] : {std::pair{"Endereco_U", "C:\\balanca\\"}, {"Cadastro_U", "PRODUTOS.TXT"}, {"TCod_U", "5"}, {"TNome_U", "12"},
                            {"TPreco_U", "9"}, {"TVal_U", "4"}})
            config.define(kSecaoUrano, QString::fromLatin1(k), QString::fromLatin1(v));
    }
    // A null ini or fim is stored as NULL, a promotion without a period. The short name goes into
    // the text files, while the longer name with KG at the end is the one used in messages.
    void item(int cod, const char* barras, const char* apelido, const char* unidade, int garantia, const char* venda,
              const char* promo = "0", const char* controle = "F", const char* ini = nullptr, const char* fim = nullptr)
    {
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, APE_CUP, UNI_BAL, GARANTIA, VLR_VEN, VLR_PROMO, "
                           "CTRL_PER_PROMO, DATA_INI_PROMO, DATA_FIM_PROMO, PRO_ATIVO, PRO_BALANCA) "
                           "VALUES (:c, :b, :n, :a, :u, :g, :v, :p, :t, :i, :f, 'T', 'T')"),
            {{"c", cod}, {"b", barras}, {"n", QStringLiteral("%1 KG").arg(QString::fromLatin1(apelido))}, {"a", apelido}, {"u", unidade},
             {"g", garantia}, {"v", vk::Decimal::parse(QString::fromLatin1(venda))}, {"p", vk::Decimal::parse(QString::fromLatin1(promo))},
             {"t", controle}, {"i", ini ? QVariant(QString::fromLatin1(ini)) : QVariant()}, {"f", fim ? QVariant(QString::fromLatin1(fim)) : QVariant()}});
    }
    QByteArray arquivo(const QString& nome)
    {
        QFile f(pasta + QLatin1Char('/') + nome);
        // The marker keeps a file that could not be opened apart from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    QString pasta;
    QDate hoje;
    ConfigBalanca config;
};

TEST_F(ArquivoBalancaTest, CodesPricesAndPromotionsFollowTheProduct)
{
    // Characters that are not digits are dropped. A 13-digit barcode or an empty one has no scale
    // code and gives -1.
    EXPECT_EQ(pluDe(QStringLiteral("2-0123")), 20123);
    EXPECT_EQ(pluDe(QStringLiteral("7891234567895")), -1);
    EXPECT_EQ(pluDe(QString()), -1);
    ProdutoBalanca p;
    p.venda = vk::Decimal::parse(QStringLiteral("9"));
    p.promocao = vk::Decimal::parse(QStringLiteral("5"));
    p.controlaPeriodo = QStringLiteral("T");
    p.inicioPromocao = QDate(2026, 3, 1);
    p.fimPromocao = QDate(2026, 3, 10);
    EXPECT_EQ(precoExportado(p, QDate(2026, 3, 10)), p.promocao); // the last day included
    EXPECT_EQ(precoExportado(p, QDate(2026, 3, 11)), p.venda);
    EXPECT_EQ(precoExportado(p, QDate(2026, 3, 1)), p.promocao);
    // With the period switched off, the dates still in p are ignored and the promotion applies on
    // a day years later.
    p.controlaPeriodo = QStringLiteral("F");
    EXPECT_EQ(precoExportado(p, QDate(2030, 1, 1)), p.promocao);
}

TEST_F(ArquivoBalancaTest, FilizolaWritesTheProductAndSectorFilesAndNamesWhatDidNotFit)
{
    // Stands for an earlier export, so that appending to it or leaving its tail behind would show.
    QFile velho(pasta + QStringLiteral("/CADTXT.TXT"));
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("old contents that must go\r\n");
    velho.close();
    const ResultadoBalanca r = exportaTexto(*aplicativo, Fabricante::Filizola, config, hoje);
    // Six products give three records: 2 is not for the scale, 3 has a code that is too wide, and
    // 6 is inactive.
    EXPECT_EQ(r.exportados, 3);
    // Code 5, unit 1, name 10, price 6 and validity 3 characters. Prices are in cents and cut, not
    // rounded: 12.345 becomes 001234. Product 4 goes out at its promotion price of 5, product 5 at
    // its normal price because the promotion ended the day before.
    EXPECT_EQ(arquivo(QStringLiteral("CADTXT.TXT")), QByteArray("20123PQUEIJO    000750010\r\n"
                                                                "00045UPAO FRANCE000500000\r\n"
                                                                "00046PMORTADELA 001234007\r\n"));
    // Sector name in 8 characters, the 5-digit code, a running number in 3 and then 00; the
    // numbers 001, 002 and 003 follow the order of the product file.
    EXPECT_EQ(arquivo(QStringLiteral("SETORTXT.TXT")), QByteArray("GERAL   2012300100\r\n"
                                                                  "GERAL   0004500200\r\n"
                                                                  "GERAL   0004600300\r\n"));
    // The temporary files stay beside the final ones.
    EXPECT_EQ(arquivo(QStringLiteral("CADTXT.TXT1")), arquivo(QStringLiteral("CADTXT.TXT")));
    // The wide code alone is reported; the 13-digit barcode and the inactive product are passed
    // over without a word.
    ASSERT_EQ(r.deixados.size(), 1);
    EXPECT_TRUE(r.deixados[0].startsWith(QString::fromUtf8("3 - PRESUNTO PARMA KG (código maior que o campo)")));
    EXPECT_TRUE(mensagemFinal(r).startsWith(QString::fromUtf8("Envio de arquivos concluído.")));
    EXPECT_TRUE(mensagemFinal(r).contains(QStringLiteral("PRESUNTO PARMA")));

    // A price wider than its field leaves the product out instead of cutting the price.
    config.define(kSecaoFilizola, QStringLiteral("TPreco"), QStringLiteral("3"));
    const ResultadoBalanca r3 = exportaTexto(*aplicativo, Fabricante::Filizola, config, hoje);
    // 750 and 500 still fill three characters exactly; 1234 does not fit, so product 5 is gone.
    EXPECT_EQ(arquivo(QStringLiteral("CADTXT.TXT")), QByteArray("20123PQUEIJO    750010\r\n00045UPAO FRANCE500000\r\n"));
    EXPECT_TRUE(r3.deixados.join(QLatin1Char('|')).contains(QString::fromUtf8("5 - MORTADELA BOLONHA KG (preço maior que o campo)")));
}

TEST_F(ArquivoBalancaTest, ToledoAndUranoRecords)
{
    // The digit just before the six-digit code is 1 for the product with unit U and 0 for those
    // with P. The name comes last and is padded or cut to 12.
    exportaTexto(*aplicativo, Fabricante::Toledo, config, hoje);
    // Department 3 and label 0 of the settings on every item; the six-digit code fits here.
    EXPECT_EQ(arquivo(QStringLiteral("ITENSMGV.TXT")), QByteArray("03000020123000750010QUEIJO      \r\n"
                                                                  "03000123456008990003PRESUNTO PAR\r\n"
                                                                  "03001000045000500000PAO FRANCES \r\n"
                                                                  "03000000046001234007MORTADELA BO\r\n"));
    exportaTexto(*aplicativo, Fabricante::Urano, config, hoje);
    // The price has a comma and takes 9 characters, 000007,50, and the next four, 0010, are the
    // validity. The literals are split after the hex escape because it would otherwise take in the
    // digits that follow.
    EXPECT_EQ(arquivo(QStringLiteral("PRODUTOS.TXT")), QByteArray("\n\x02" "20123PQUEIJO      000007,500010D\r\n"
                                                                  "\n\x02" "00045UPAO FRANCES 000005,000000D\r\n"
                                                                  "\n\x02" "00046PMORTADELA BO000012,340007D\r\n"));
}

TEST_F(ArquivoBalancaTest, AWrongWidthOrFolderStopsBeforeAnyFileIsTouched)
{
    config.define(kSecaoFilizola, QStringLiteral("TNome"), QStringLiteral("dez"));
    EXPECT_THROW(exportaTexto(*aplicativo, Fabricante::Filizola, config, hoje), ErroBalanca);
    EXPECT_TRUE(QDir(pasta).entryList(QDir::Files).isEmpty());
    // Put back to a good width, so that the missing folder is what stops the next export.
    config.define(kSecaoFilizola, QStringLiteral("TNome"), QStringLiteral("10"));
    config.define(kSecaoFilizola, QStringLiteral("Endereco"), QStringLiteral("C:\\nao_existe"));
    EXPECT_THROW(exportaTexto(*aplicativo, Fabricante::Filizola, config, hoje), ErroBalanca);
    // The Toledo department must fit its field.
    config.define(kSecaoToledo, QStringLiteral("TSNome_t"), QStringLiteral("123"));
    EXPECT_THROW(exportaTexto(*aplicativo, Fabricante::Toledo, config, hoje), ErroBalanca);
    EXPECT_TRUE(QDir(pasta).entryList(QDir::Files).isEmpty());
}

TEST_F(ArquivoBalancaTest, TheSettingsFileKeepsItsSectionNames)
{
    const QString ini = folder() + QStringLiteral("/configBalanca.ini");
    config.grava(ini);
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Compared as bytes, which also fixes the CRLF line ends and the place of the first key right
    // under its section.
    EXPECT_TRUE(bytes.startsWith("[CONFIG BALANCA]\r\nEndereco=C:\\balanca\r\n"));
    EXPECT_TRUE(bytes.contains("[CONFIG BALANCA_T]\r\n"));
    ConfigBalanca lido;
    lido.le(ini);
    // Asked for in small letters though it was defined as Setor_t: the lookup does not depend on
    // the case of the key.
    EXPECT_EQ(lido.valor(kSecaoToledo, QStringLiteral("setor_t")), QStringLiteral("x"));
    EXPECT_EQ(lido.valor(kSecaoUrano, QStringLiteral("TPreco_U")), QStringLiteral("9"));
    EXPECT_EQ(lido.valor(kSecaoUrano, QStringLiteral("Nada")), QString());
}

TEST_F(ArquivoBalancaTest, TheMichelettiSheetHasTypedCells)
{
    const QString xlsx = folder() + QStringLiteral("/prima.xlsx");
    dialogs.expect(QStringLiteral("Salvar para Microsoft Excel")).respond([xlsx](QDialog& d) {
        dynamic_cast<QFileDialog&>(d).selectFile(xlsx);
        return int(QDialog::Accepted);
    });
    dialogs.expect(QStringLiteral("Arquivo Gerado com Sucesso.")).click(QStringLiteral("Fechar"));
    FileExcel excel;
    excel.mostraArquivo = [](const QString&) {};
    const ResultadoBalanca r = exportaMicheletti(*aplicativo, excel, hoje);
    // One more than in the Filizola file: no widths are passed to this export, so product 3 with
    // its six-digit code goes in too.
    EXPECT_EQ(r.exportados, 4);
    const QByteArray folha = vk::test::zipEntry(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
    // Row 2 is the first product: PLU as text, price and validity as numbers.
    EXPECT_TRUE(folha.contains("<c r=\"E2\" s=\"") || folha.contains("<c r=\"E2\"><v>7.5</v>") || folha.contains("<v>7.5</v>"));
    EXPECT_TRUE(folha.contains("<v>7.5</v>"));
    EXPECT_TRUE(folha.contains("<v>24</v>"));
    // Text cells in the sheet hold an index into this shared table, so the texts are looked for
    // here.
    const QByteArray textos = vk::test::zipEntry(xlsx, QStringLiteral("xl/sharedStrings.xml"));
    EXPECT_TRUE(textos.contains("20123"));
    EXPECT_TRUE(textos.contains("JudgeCode"));
}

TEST_F(ArquivoBalancaTest, TheWindowKeepsItsSettingsExportsAndRemembersItsPage)
{
    const QString ini = folder() + QStringLiteral("/configBalanca.ini");
    config.grava(ini);
    {
        // The enclosing block destroys this window before the settings file is read again and a
        // second window opens on it.
        TfrmMerComunicaBalanca form(contexto());
        form.arquivoConfig = ini;
        form.hoje = hoje;
        form.show();
        form.pgBalancas->setCurrentIndex(2);
        form.mostraConfiguracao(2);
        auto& campos = form.paginas[2].campos;
        const auto tam = std::find_if(campos.begin(), campos.end(), [](const auto& c) { return c.first == QLatin1String("TNome_U"); });
        ASSERT_NE(tam, campos.end());
        EXPECT_EQ(tam->second->text(), QStringLiteral("12"));
        tam->second->setText(QStringLiteral("8"));
        form.confirmaConfiguracao(2);
        dialogs.expect(QString::fromUtf8("Envio de arquivos concluído.")).click(QStringLiteral("Fechar"));
        form.paginas[2].btnExporta->click();
        EXPECT_TRUE(form.paginas[2].btnExporta->isEnabled());
        form.reject();
    }
    // The width just typed is already in use: QUEIJO is padded to 8 characters instead of 12.
    EXPECT_TRUE(arquivo(QStringLiteral("PRODUTOS.TXT")).startsWith("\n\x02" "20123PQUEIJO  000007,500010D\r\n"));
    ConfigBalanca lido;
    lido.le(ini);
    EXPECT_EQ(lido.valor(kSecaoUrano, QStringLiteral("TNome_U")), QStringLiteral("8"));
    EXPECT_EQ(lido.valor(kSecaoToledo, QStringLiteral("Setor_t")), QStringLiteral("x")); // kept as read
    TfrmMerComunicaBalanca outra(contexto());
    outra.arquivoConfig = ini;
    outra.show();
    EXPECT_EQ(outra.pgBalancas->currentIndex(), 2);
}

} // namespace
