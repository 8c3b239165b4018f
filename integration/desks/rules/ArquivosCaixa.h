#pragma once
// The files the back office writes for the desk programs of the first kind: the lines of
// Mercadorias.txt, Clientes.txt, SenhaCli.txt, ImpostoMer.txt, Cabecalho.txt and ConfigFrente.ini,
// the desk price and the text writer (Windows-1252, CR LF, written whole).
#include "platform/db/Decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace vk::caixas {

struct ProdutoCaixa {
    QString codBar, apeCup, uniMer, icmProg, foto;
    int codRed = 0;
    QString codNcm;
    vk::Decimal vlrVen, vlrPromo;
    QString ctrlPerPromo;
    QDate iniPromo, fimPromo;
};

struct ClienteCaixa {
    int codigo = 0;
    QString nome, tipoCli, cpf, cnpj, endereco, cidade, credito, empresa, nroCartao;
    vk::Decimal limite, rendaC;
    QString vencido = QStringLiteral("0"), total = QStringLiteral("0"); // the balance pair, decimal point
    QString documento() const { return tipoCli.startsWith(QLatin1Char('J')) ? cnpj : cpf; }
};

struct EmpresaCaixa {
    QString nome, endereco, cidadeUf, fone1, cnpj, ie;
};

// The settings ConfigFrente.ini carries.
struct OpcoesFrente {
    QString tamCodBarBal; // stored "04".."06"
    bool cartaoFidelidade = false;
    bool informarDadosCliente = false;
    vk::Decimal valorAcimaDe;
    QString caminhoBanco; // server and path of the main database
};

// Left-aligned, blanks on the right, cut on the right to the width (by characters).
QString CampoFixo(const QString& valor, int largura);
// The amount times 100 rounded to a whole number (half to even), as a plain integer text.
QString EmCentavos(const vk::Decimal& valor);

// VLR_VEN, or VLR_PROMO when above zero and either without period control or today within the
// period, both days included.
vk::Decimal PrecoDoCaixa(const ProdutoCaixa& p, const QDate& hoje);
// Products at no price go only when the option says so; the test uses VLR_VEN.
bool ProdutoVaiAoCaixa(const ProdutoCaixa& p, bool enviaSemValor);

QString LinhaMercadoria(const ProdutoCaixa& p, const QDate& hoje);
QString LinhaCliente(const ClienteCaixa& c);
QString LinhaSenhaCli(const ClienteCaixa& c, bool comCartao);
QString LinhaImpostoMer(int codRed, const vk::Decimal& impostoAproximado);
QStringList LinhasCabecalho(const EmpresaCaixa& e);
QStringList LinhasConfigFrente(const EmpresaCaixa& e, const OpcoesFrente& o);

// The markers of the product and customer files: one with rows, one emptied.
inline const QString kMarcaComLinhas = QStringLiteral("VKQ000");
inline const QString kMarcaVazio = QStringLiteral("VKQ111");

// Writes the lines in Windows-1252 with CR LF ends, whole (a temporary name in the same folder,
// then renamed). In `pasta`, a file of the same name in another case is replaced keeping its
// spelling. `soDono` leaves the file readable by its owner only (files that carry secrets).
// False with the reason when it could not.
bool GravaTextoCaixa(const QString& pasta, const QString& nome, const QStringList& linhas, QString* erro,
                     bool soDono = false);

// The folder value of a register row with the separator appended (IncluiBarra's rule), mapped
// from the Windows drive to this machine's folder.
QString PastaDoCaixa(const QString& valor);

} // namespace vk::caixas
