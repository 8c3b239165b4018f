// The emitter selection and the reading of a document's transmission row, on a real fiscal
// database: branch code from the CNPJ, folder by kind, the memo look-up and missing rows.
#include "ChavesTeste.h"
#include <tests/support/DadosDoTeste.h>

#include "../support/BusinessFixture.h"

#include <data/dtmNFE.h>
#include <fiscal/nfe/EmitenteNfe.h>

using namespace vk::test::nfe;
using vk::nfe::EmitenteNfe;

// Seeds two branches of one company and, for each, a DANFENFE row with the same number, series and
// model, so only the branch code can tell the two documents apart.
class EmitenteDocumento : public vk::test::BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the seeding would go on with a fixture that is not ready.
        if (HasFatalFailure()) return;
        nfe->dtmConectBanco(true);
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            // This CNPJ is stored with punctuation and the next one as bare digits, so the look-up
            // has to compare digits. Only this row has an NFC-e folder.
            nfe->INSERTFILE(QStringLiteral("CONFIGNFE"), {"NOM_EMI", "LOJA", "CNPJ_EMI", "11.222.333/0001-81", "PATH_COMUNICACAO",
                                                          "/srv/nfe", "PATH_COMUNICACAO_NFC_E", "/srv/nfce/"});
        }
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->INSERTFILE(QStringLiteral("CONFIGNFE"), {"NOM_EMI", "FILIAL", "CNPJ_EMI", "11222333000262", "PATH_COMUNICACAO", "/srv/f2"});
        }
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            // The branch code is the end of the CNPJ: 11222333000181 gives 000181, written here as
            // 181.
            nfe->INSERTFILE(QStringLiteral("DANFENFE"),
                            {"NRO_NOTA", "777", "SERIE_NOTA", "1", "COD_FILIAL", "181", "MODELO_NF", "65", "STATUS_NFE", "2",
                             "CHAVE_NFE", kChaveNfce, "MEMO_RESP",
                             "Contingencia:NAO\r\nLinha_Url_Pesquisa:https://sefaz/qr?p=a:b|2\r\ndhRecebimento:2024-01-05T10:11:12"});
        }
        // The same number at the other branch: never read for the first emitter.
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->INSERTFILE(QStringLiteral("DANFENFE"),
                            {"NRO_NOTA", "777", "SERIE_NOTA", "1", "COD_FILIAL", "262", "MODELO_NF", "65", "STATUS_NFE", "7"});
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
    }
};

TEST_F(EmitenteDocumento, SelectsTheRowByItsDigitsAndKeepsThePreviousOneWhenNoneMatches)
{
    // One object serves the whole test, so each call starts from what the previous one selected;
    // the unmatched CNPJ below depends on that order.
    EmitenteNfe e;
    e.AjustaCnpj_do_Emitente(*nfe, QStringLiteral("11.222.333/0001-81"), QStringLiteral("65"));
    EXPECT_EQ(e.tipoDocumento, "NFCE");
    EXPECT_EQ(e.pastaComunicacao, "/srv/nfce/");
    EXPECT_EQ(e.cnpj, kCnpj);
    EXPECT_EQ(e.codFilial, "000181");

    e.AjustaCnpj_do_Emitente(*nfe, kCnpjFilial2, QStringLiteral("55"));
    EXPECT_EQ(e.tipoDocumento, "NFE");
    // The row holds "/srv/f2"; the closing slash is added on selection.
    EXPECT_EQ(e.pastaComunicacao, "/srv/f2/");
    EXPECT_EQ(e.codFilial, "000262");
    // An NFC-e of a company without its own NFC-e folder goes to the NF-e folder.
    e.AjustaCnpj_do_Emitente(*nfe, kCnpjFilial2, QStringLiteral("65"));
    EXPECT_EQ(e.pastaComunicacao, "/srv/f2/");

    // The kind follows the model even when no row matches: 99 gives NFSE while the CNPJ stays that
    // of the second branch.
    e.AjustaCnpj_do_Emitente(*nfe, QStringLiteral("99999999000199"), QStringLiteral("99"));
    EXPECT_EQ(e.tipoDocumento, "NFSE");
    EXPECT_EQ(e.cnpj, kCnpjFilial2);

    // The access key carries both inputs: digits 7 to 20 are the CNPJ 11222333000181 and digits 21
    // and 22 the model, 65.
    e.ajustaPelaChave(*nfe, kChaveNfce);
    EXPECT_EQ(e.cnpj, kCnpj);
    EXPECT_EQ(e.tipoDocumento, "NFCE");
}

TEST_F(EmitenteDocumento, ReadsAColumnOrAMemoKeyOfTheDocumentsRow)
{
    struct Caso {
        const char* coluna;
        const char* dado;
        int numero;
        const char* esperado;
    };
    // A column may be followed by "^" and a memo key, matched without regard to case. A missing
    // row yields "0", whereas a missing key or a refused column name gives back the caller's
    // value.
    const Caso casos[] = {
        {"chave_nfe", "", 777, "43240111222333000181650010000007771123456789"},
        {"STATUS_NFE", "", 777, "2"},
        {"memo_resp^contingencia", "", 777, "NAO"},
        {"memo_resp^Linha_Url_Pesquisa", "", 777, "https://sefaz/qr?p=a:b|2"}, // value after the first ":"
        {"memo_resp^dhRecebimento", "", 777, "2024-01-05T10:11:12"},
        {"memo_resp^msn_trib", "dado", 777, "dado"}, // key absent: the caller's value stays
        {"chave_nfe", "x", 778, "0"},                // no row
        {"chave_nfe from danfenfe; --", "x", 777, "x"}, // not a column name
    };
    for (const Caso& c : casos) {
        QString valor = QString::fromUtf8(c.dado);
        EXPECT_EQ(vk::nfe::Numero_do_Status(*nfe, kCnpj, QString::fromUtf8(c.coluna), valor, 65, {c.numero, 1}),
                  QString::fromUtf8(c.esperado))
            << c.coluna;
    }
    // Number 777 exists at both branches, so 2 and 7 show that the CNPJ picks the row; number 9
    // has none and reads as 0.
    EXPECT_EQ(vk::nfe::statusDoDocumento(*nfe, kCnpj, 65, 777, 1), 2);
    EXPECT_EQ(vk::nfe::statusDoDocumento(*nfe, kCnpjFilial2, 65, 777, 1), 7);
    EXPECT_EQ(vk::nfe::statusDoDocumento(*nfe, kCnpj, 65, 9, 1), 0);
}
