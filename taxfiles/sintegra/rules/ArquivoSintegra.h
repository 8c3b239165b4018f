#pragma once
// The Sintegra file of a period (Convênio ICMS 57/95): records 10 and 11 (the company), 50 and
// 54 (sales and purchase notes by document, rate and CFOP, and by product), 51 and 53 (a note's
// IPI and ICMS-ST by CFOP), 60M/60A and 60I or 60R (the printers' Z reductions and coupon
// sales), 70 (transport documents taken), 75 (products) and 90 (totals), each line of
// 126 characters ending in CR LF, in plain ASCII. Amounts are written from the exact values.
// The file is written whole: an error leaves an earlier file of that name as it was.
#include <data/Gravacao.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <QStringList>

class RecordApi;

namespace vk::sintegra {

struct PedidoSintegra {
    QDate inicio, fim;
    QString logradouro, numero, complemento, contato, fone, fax;
    QString finalidade = QStringLiteral("1"); // "1", "2", "3" or "5"
    bool notas = true, compras = true, cupom = true;
    bool registroR = false; // 60R per product instead of 60I per coupon item
    // The company (EMPRESA): CNPJ, IE, name, city name, state, district, postal code.
    QString cnpj, ie, nome, cidade, uf, bairro, cep;
    // Simples Nacional (CRT 1): the company declares no own ICMS, debit or credit.
    bool simples = false;
    // An IPI taxpayer (the EFD's activity 0, industrial) declares the IPI of its purchases in
    // records 51 too; its own notes carrying IPI have them whatever this says.
    bool contribuinteIpi = false;
};

struct ArquivoGerado {
    QStringList linhas;
    // Notes left out because their customer no longer exists ("Nota 123").
    QStringList semCliente;
    // Products of records 75 without an NCM in their register ("12 - PARAFUSO"): the file is
    // not written until each has one.
    QStringList semNcm;
};

// What an own NF-e is for the authority, from its row of the fiscal database, by the EFD's rule
// (vk::efd::situacaoEletronica): authorised (states 2 to 5), its number voided (7), its use
// denied (results 110, 301 and 302, the state closed at 6 or left at 1), cancelled (6 otherwise),
// or never authorised (no row, or any other state), which is no document at all.
enum class SituacaoNfe { Autorizada, Cancelada, Inutilizada, Denegada, NaoAutorizada };
SituacaoNfe situacaoNfe(int status, int resultado);

// Gathers the period from the main database (notes, purchases, reductions, coupons), the
// receivables database (customers, whatever their status) and the fiscal database (the NF-e
// states).
ArquivoGerado montaSintegra(RecordApi& aplicativo, RecordApi& receber, RecordApi& fiscal, const PedidoSintegra& p);

// "Sintegra_VKQ_" + the start and end dates' digits (ddMMyyyy) + ".TXT".
QString nomeArquivoSintegra(const QDate& inicio, const QDate& fim);
// Writes the lines whole (CR LF; a letter with an accent loses it, any other character outside
// ASCII becomes a blank); a failure answers the reason in the user's words and leaves the earlier
// file intact.
vk::Gravacao gravaArquivoSintegra(const QString& caminho, const QStringList& linhas);
// The text as the file carries it: accents dropped ("São" -> "Sao"), any other character outside
// printable ASCII a blank; the length kept.
QString textoSintegra(const QString& texto);

// A number field: the value x 10^casas (amounts 2, quantities 3, rates 2) rounded to two
// decimals, its whole part zero-filled on the left and cut to the rightmost `largura` digits.
QString numeroSintegra(const vk::Decimal& valor, int casas, int largura);
// A whole field of 60I and 60R: the value (already multiplied) rounded ties to even.
QString inteiroSintegra(const vk::Decimal& valor, int largura);

// The record 54 situation (origin and CST, 3 characters) of an item's ICMS situation: an
// origin and a CSOSN of the Simples Nacional ("0201") become the CST of the same treatment
// ("010"); a CST stays as it is.
QString cstSintegra(const QString& cstItem);

} // namespace vk::sintegra
