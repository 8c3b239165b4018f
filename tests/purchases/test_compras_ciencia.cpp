// The recipient's manifestation on a supplier's NF-e from the purchase note list, handed to the
// emitter's stand-in through the NF-e emitter: of a stored note (its key of 44 digits, the event
// kept on the note once accepted) and of a new key (checked, then kept as a header of its own,
// "Rejeição" when the event fails); the dialog's panels and what its boxes do with bad input.
#include "ComprasFixture.h"

#include <tests/fiscal/ChavesTeste.h>
#include <tests/fiscal/ProcessoEmissor.h>

#include <purchases/frmCompras_V2_Lancar_Xml_Ajustes.h>
#include <purchases/frmCompras_v2.h>

#include <data/dtmNFE.h>
#include <fiscal/nfe/EmissorNfe.h>
#include <fiscal/nfe/RegistroDocumento.h>
#include <fiscal/nfe/RelogioNfe.h>
#include <platform/os/Drives.h>
#include <platform/ui/DataGrid.h>

#include <QDir>
#include <QMenu>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

using vk::test::nfe::kCnpj;

// A supplier's key: RS, 12/2026, the supplier's CNPJ, model 55, series 2, number 4567.
const QString kChaveFornecedor = QStringLiteral("43261299888777000166550020000045671000045678");

class ComprasCiencia : public vk::test::ComprasFixture {
protected:
    void SetUp() override
    {
        ComprasFixture::SetUp();
        if (HasFatalFailure()) return;
        com = folder() + QStringLiteral("/com/");
        QDir().mkpath(com + QStringLiteral("-fil"));
        QDir().mkpath(com + QStringLiteral("-resp"));
        vk::os::setProgramFolder(folder() + QStringLiteral("/prog/"));
        roteiroPath = folder() + QStringLiteral("/roteiro.txt");
        nfe->dtmConectBanco(true);
        nfe->INSERTFILE(QStringLiteral("CONFIGNFE"), {"NOM_EMI", "LOJA MODELO", "CNPJ_EMI", "11.222.333/0001-81", "PATH_COMUNICACAO", com,
                                                      "COD_UF_EMI", "43", "TIPO_EMI", "J", "CONTINGENCIA", "1"});
        ASSERT_TRUE(nfe->dtmNFECommit());
        nfe->dtmNFEOpen({QStringLiteral("ConfigNFE")});
        registro.OpenFile();
        emissor = std::make_unique<vk::nfe::EmissorNfe>(*nfe, registro, relogio);
        vk::test::nfe::iniciaProcessoEmissor(processo, com, roteiroPath);
        sql(QStringLiteral("INSERT INTO COMPRAS (COD_FOR, NRO_NOT, SERIE, INTEGRADOR, DATA_EMI, CHAVE_NFE, VLR_TOT, MANIFESTO, E_NFE) VALUES "
                           "(1, 4567, '2', 7, '2026-12-10', '%1', 1234.5, '2 - Confirmação', 'T')")
                .arg(kChaveFornecedor));
        ASSERT_TRUE(aplicativo->dtmCommit());
        // The supplier register's numbering past the fixture's two suppliers.
        sql(QStringLiteral("ALTER SEQUENCE GERA_COD_FORNECEDOR RESTART WITH 2"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void TearDown() override
    {
        lista.reset();
        vk::test::nfe::paraProcessoEmissor(processo, roteiroPath);
        emissor.reset();
        registro.CloseFile_tbl();
        vk::os::setProgramFolder(QString());
        ComprasFixture::TearDown();
    }
    TfrmCompras_v2& abre()
    {
        lista = std::make_unique<TfrmCompras_v2>(contexto());
        lista->manifesto = [this](const QString& chave, const QString& evento, const QString& justificativa) {
            return emissor->Manifesto_destinatario(QStringLiteral("ENVIAR"), chave, justificativa, evento);
        };
        lista->show();
        QCoreApplication::processEvents();
        return *lista;
    }
    QString recebido(const QString& nome)
    {
        QFile f(roteiroPath + QStringLiteral(".recebidos/") + nome);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    QString arquivoEvento(int serie, int numero)
    {
        return QStringLiteral("evento%1%2#").arg(serie, 3, 10, QLatin1Char('0')).arg(numero, 6, 10, QLatin1Char('0')) + kCnpj +
               QStringLiteral(".txt");
    }

    QString com, roteiroPath;
    vk::nfe::RegistroDocumento registro;
    vk::nfe::RelogioTeste relogio{2};
    std::unique_ptr<vk::nfe::EmissorNfe> emissor;
    std::unique_ptr<QProcess> processo;
    std::unique_ptr<TfrmCompras_v2> lista;
};

// A stored note: the dialog shows its values read-only with its kept event chosen; the event
// accepted by the emitter is kept on the note; refused, nothing changes; a key that is not of
// 44 digits sends nothing.
TEST_F(ComprasCiencia, TheManifestationOfAStoredNote)
{
    auto& l = abre();
    ASSERT_EQ(l.gridCompras->dataSetModel().rowCount(), 1);
    ASSERT_TRUE(l.btnCienciaNfe->menu());
    QStringList menu;
    for (QAction* a : l.btnCienciaNfe->menu()->actions()) menu << a->text();
    EXPECT_EQ(menu, (QStringList{QString::fromUtf8("Informar ciência do XML"), QStringLiteral("Incluir novo XML")}));
    dialogs
        .inspect([](QDialog& d) {
            auto& a = static_cast<TFrmCompras_V2_Lancar_Xml_Ajustes&>(d);
            EXPECT_TRUE(a.PnlCiencia_operacao->isVisible());
            EXPECT_TRUE(a.edtFornecedor->isReadOnly() && a.edtChave->isReadOnly() && a.edtnota->isReadOnly() && a.edtDatanota->isReadOnly() &&
                        a.edtValorNota->isReadOnly());
            EXPECT_FALSE(a.edtJustifica->isReadOnly());
            EXPECT_FALSE(a.btnxml->isVisible() || a.btnBuscaFor->isVisible());
            EXPECT_EQ(a.edtFornecedor->text(), QStringLiteral("DISTRIBUIDORA SUL"));
            EXPECT_EQ(a.edtnota->text(), QStringLiteral("4567 - 2"));
            EXPECT_EQ(a.edtDatanota->text(), QStringLiteral("10/12/2026"));
            EXPECT_EQ(a.edtValorNota->text(), QStringLiteral("1.234,50"));
            EXPECT_EQ(a.ciencia(), 1);
            a.cienciaItens[3]->setChecked(true);
            a.edtJustifica->setText(QStringLiteral("Mercadoria nao recebida"));
        })
        .click(QStringLiteral("btnOk"));
    dialogs.expect(QStringLiteral("Mensagem = Processado")).accept();
    l.Ciencia_NFE(QStringLiteral("AJUSTE"));
    EXPECT_EQ(recebido(arquivoEvento(2, 4567)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("qual_evento     = manifesto"), QStringLiteral("chave           = ") + kChaveFornecedor,
                           QStringLiteral("evento          = 4"), QStringLiteral("justificativa   = Mercadoria nao recebida")}));
    EXPECT_EQ(valor(QStringLiteral("SELECT TRIM(MANIFESTO) FROM COMPRAS")).toString(), QString::fromUtf8("4 - Não realizada"));
    EXPECT_EQ(l.gridCompras->dataSetModel().value(0, QStringLiteral("MANIFESTO")).toString().trimmed(), QString::fromUtf8("4 - Não realizada"));

    // Refused by the tax authority: the note keeps its event.
    vk::test::nfe::linhaDoRoteiro(roteiroPath, QStringLiteral("resultado.evento"), QStringLiteral("596"));
    dialogs.inspect([](QDialog& d) { static_cast<TFrmCompras_V2_Lancar_Xml_Ajustes&>(d).cienciaItens[0]->setChecked(true); })
        .click(QStringLiteral("btnOk"));
    dialogs.expect(QStringLiteral("Resultado = 596")).accept();
    l.Ciencia_NFE(QStringLiteral("AJUSTE"));
    EXPECT_EQ(valor(QStringLiteral("SELECT TRIM(MANIFESTO) FROM COMPRAS")).toString(), QString::fromUtf8("4 - Não realizada"));

    // Cancelled: nothing is sent. A key of 43 digits: refused before the dialog.
    dialogs.click(QStringLiteral("btnCancel"));
    l.Ciencia_NFE(QStringLiteral("AJUSTE"));
    sql(QStringLiteral("UPDATE COMPRAS SET CHAVE_NFE = '%1'").arg(kChaveFornecedor.left(43)));
    ASSERT_TRUE(aplicativo->dtmCommit());
    l.reabre();
    dialogs.expect(QString::fromUtf8("Chave da NFE não informada")).click(QStringLiteral("Fechar"));
    l.Ciencia_NFE(QStringLiteral("AJUSTE"));
    EXPECT_EQ(dialogs.pending(), 0);
}

// A new key: the dialog's boxes typed; each missing value, a key stored already or not whole is
// refused and nothing is written; accepted, the supplier is made when missing and the note kept
// as a header with the key's series and number; a failed event keeps it with "Rejeição".
TEST_F(ComprasCiencia, TheManifestationOfANewKey)
{
    auto& l = abre();
    const QString novaChave = QStringLiteral("43261255444333000122550030000098761000098765");
    auto digita = [](const char* fornecedor, const QString& chave, const char* nota, const char* valor, int ciencia = 0) {
        return [=](QDialog& d) {
            auto& a = static_cast<TFrmCompras_V2_Lancar_Xml_Ajustes&>(d);
            EXPECT_FALSE(a.edtFornecedor->isReadOnly() || a.edtChave->isReadOnly() || a.edtnota->isReadOnly());
            EXPECT_TRUE(a.btnxml->isVisible() && a.btnBuscaFor->isVisible());
            EXPECT_EQ(a.edtDatanota->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
            a.edtFornecedor->setFocus();
            QTest::keyClicks(a.edtFornecedor, QString::fromUtf8(fornecedor));
            a.edtChave->clear();
            QTest::keyClicks(a.edtChave, chave);
            a.edtnota->setText(QLatin1String(nota));
            a.edtValorNota->clear();
            QTest::keyClicks(a.edtValorNota, QLatin1String(valor));
            a.edtDatanota->setText(QStringLiteral("05/12/2026"));
            a.cienciaItens[ciencia]->setChecked(true);
        };
    };
    struct Caso {
        const char* fornecedor;
        QString chave;
        const char* nota;
        const char* valor;
        const char* recusa;
    } casos[] = {
        {"CEREAIS DO NORTE", kChaveFornecedor, "4567", "10,00", "Chave de NFE já lançada."},
        {"", novaChave, "9876", "10,00", "Fornecedor não informado"},
        {"CEREAIS DO NORTE", QString(), "9876", "10,00", "Chave de NFE não informada."},
        {"CEREAIS DO NORTE", novaChave.left(43), "9876", "10,00", "Chave de NFE não informada."},
        {"CEREAIS DO NORTE", novaChave + QStringLiteral("9"), "", "10,00", "Número da nota não informado."},
        {"CEREAIS DO NORTE", novaChave, "9876", "0", "Valor total da nota não informado."},
        {"CEREAIS DO NORTE", novaChave, "9876", "abc", "Valor total da nota não informado."},
    };
    for (const Caso& c : casos) {
        dialogs.inspect(digita(c.fornecedor, c.chave, c.nota, c.valor)).click(QStringLiteral("btnOk"));
        dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(QString::fromUtf8(c.recusa)).click(QStringLiteral("Fechar"));
        l.Ciencia_NFE(QStringLiteral("NOVA"));
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM COMPRAS")).toInt(), 1) << c.recusa;
        EXPECT_EQ(dialogs.pending(), 0) << c.recusa;
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM FORNECEDORES")).toInt(), 2);

    // Accepted: a supplier typed in lower case is kept in upper case, made with the next code.
    dialogs.inspect(digita("cereais do norte", novaChave, "9876", "1.500,75", 1)).click(QStringLiteral("btnOk"));
    dialogs.expect(QStringLiteral("Mensagem = Processado")).accept();
    l.Ciencia_NFE(QStringLiteral("NOVA"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT C.NRO_NOT, TRIM(C.SERIE), C.INTEGRADOR, C.E_NFE, C.TIPO_COMPRA, TRIM(C.MANIFESTO), C.VLR_TOT, "
                                    "C.DATA_EMI, TRIM(F.NOME), F.ATIVO, F.TIPO FROM COMPRAS C JOIN FORNECEDORES F ON F.CODIGO = C.COD_FOR "
                                    "WHERE C.CHAVE_NFE = '%1'")
                         .arg(novaChave)),
              QStringList{QString::fromUtf8("9876|003|9876|T|V|2 - Confirmação|1500.75|05/12/2026|CEREAIS DO NORTE|T|J")});
    // Every column of the header, as stored: what is not written keeps its default.
    EXPECT_EQ(colunas(QStringLiteral("SELECT * FROM COMPRAS WHERE CHAVE_NFE = '%1'").arg(novaChave)),
              QStringList{QString::fromUtf8("NRO_NOT=9876|COD_FOR=3|DATA_EMI=05/12/2026|SERIE=003|DATA_ENT=05/12/2026|"
                                            "CHAVE_NFE=43261255444333000122550030000098761000098765|VLR_PRO=1500.75|VLR_TOT=1500.75|"
                                            "INTEGRADOR=9876|VLR_FRE=NULL|VLR_SEG=NULL|VLR_OUT=NULL|COD_NAT=NULL|E_NFE=T|TIPO_COMPRA=V|"
                                            "COD_EMP=1|DATA_PED=NULL|VLR_FATURA=0|BASE_ICMS=NULL|VLR_ICMS=NULL|BASE_ICMS_S=NULL|"
                                            "VLR_ICMS_S=NULL|VLR_IPI=NULL|VLR_PIS=NULL|DIF_ICMS=NULL|VLR_COFINS=NULL|ENTRADA_PEDIDO=NULL|"
                                            "VLR_EXTRA=NULL|COD_TRA=NULL|NOME_TRA=NULL|END_TRA=NULL|CID_TRA=NULL|UF_TRA=NULL|IE_TRA=NULL|"
                                            "NOME_RESP=NULL|CONFERE=NULL|CNPJ_TRA=NULL|NOTA_IMOBIL=NULL|SITUACAO_DOC=0|VLR_DES=NULL|"
                                            "MANIFESTO=2 - Confirmação")});
    EXPECT_EQ(l.gridCompras->dataSetModel().rowCount(), 2);

    // The event refused: the header is kept all the same, marked "Rejeição"; an existing supplier is used.
    const QString outraChave = QStringLiteral("43261255444333000122550030000098771000098775");
    vk::test::nfe::linhaDoRoteiro(roteiroPath, QStringLiteral("resultado.evento"), QStringLiteral("596"));
    dialogs.inspect(digita("CEREAIS DO NORTE", outraChave, "9877", "20,00")).click(QStringLiteral("btnOk"));
    dialogs.expect(QStringLiteral("Resultado = 596")).accept();
    l.Ciencia_NFE(QStringLiteral("NOVA"));
    EXPECT_EQ(valor(QStringLiteral("SELECT TRIM(MANIFESTO) FROM COMPRAS WHERE CHAVE_NFE = '%1'").arg(outraChave)).toString(),
              QString::fromUtf8("1 - Rejeição"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM FORNECEDORES")).toInt(), 3);
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace
