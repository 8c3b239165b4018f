#pragma once
// The Sintegra file of a period (Convênio ICMS 57/95): records 10 and 11 (the company), 50 and
// 54 (sales and purchase notes by document, rate and CFOP, and by product), 60M/60A and 60I or
// 60R (the printers' Z reductions and coupon sales), 75 (products) and 90 (totals), each line of
// 126 characters ending in CR LF, in Windows-1252. Amounts are written from the exact values.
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
};

struct ArquivoGerado {
    QStringList linhas;
    // Notes left out because their customer no longer exists ("Nota 123").
    QStringList semCliente;
};

// Gathers the period from the main database (notes, purchases, reductions, coupons) and the
// receivables database (customers, whatever their status).
ArquivoGerado montaSintegra(RecordApi& aplicativo, RecordApi& receber, const PedidoSintegra& p);

// "Sintegra_VKQ_" + the start and end dates' digits (ddMMyyyy) + ".TXT".
QString nomeArquivoSintegra(const QDate& inicio, const QDate& fim);
// Writes the lines whole (CR LF, Windows-1252; a character outside it becomes "?"); a failure
// answers the reason in the user's words and leaves the earlier file intact.
vk::Gravacao gravaArquivoSintegra(const QString& caminho, const QStringList& linhas);

// A number field: the value x 10^casas (amounts 2, quantities 3, rates 2) rounded to two
// decimals, its whole part zero-filled on the left and cut to the rightmost `largura` digits.
QString numeroSintegra(const vk::Decimal& valor, int casas, int largura);
// A whole field of 60I and 60R: the value (already multiplied) rounded ties to even.
QString inteiroSintegra(const vk::Decimal& valor, int largura);

} // namespace vk::sintegra
