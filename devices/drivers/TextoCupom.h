#pragma once
// What the text drivers share: the shop's data printed in receipt headers, amounts read from
// the texts the front end hands over and written as the clerk reads them ("17,50"), and the
// receipt's bytes (Latin-1, so the printers' control bytes pass unchanged).
#include <data/Contexto.h>
#include <platform/db/Decimal.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vk::dispositivos {

struct DadosEmpresa {
    QString nome, endereco, cidadeUf, cep, fone1, fone2, cnpj, ie, rodape, email;
    // The current company of the management module (empty when there is none).
    static DadosEmpresa atual(const Contexto& ctx);
};

// The shop's four centred lines of a receipt header in `largura` columns: name, address, city
// and phone, CNPJ and IE (with their captions when `comRotulos`).
QStringList linhasEmpresa(const DadosEmpresa& e, int largura, bool comRotulos = false);
// What a text printer reports as its status: 1 the receipt number, 2 `subtotal`, 3 today in
// `formatoData`, 4 six blanks, 5 "11", 6 "FECHADO"; other kinds leave the output unchanged.
void statusTexto(int tipo, QString& saida, int numero, const QString& subtotal, const QString& formatoData);

// An amount text with "." or "," as its decimal sign; empty or unreadable is 0.
vk::Decimal valorDoTexto(const QString& texto);
// An amount with `casas` decimals and a comma ("###0.00": 17,50); `agrupa` groups thousands
// ("#,##0.00": 1.234,50).
QString textoValor(const vk::Decimal& valor, int casas, bool agrupa = false);
// A quantity as the clerk reads it: "1,5", "2".
QString textoQuantidade(const vk::Decimal& valor);
// The printer's bytes of a text.
QByteArray bytesImpressora(const QString& texto);

// Settings read by the drivers (check boxes are on for "SIM" or "T").
QString ajuste(const Contexto& ctx, const QString& chave);
bool ajusteMarcado(const Contexto& ctx, const QString& chave);
// The next receipt number of the generator GERA_CODIGO_CUPOM_NF.
int proximoCupom(const Contexto& ctx);

} // namespace vk::dispositivos
