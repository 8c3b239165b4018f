#pragma once
// The opening and closing terms of a bound register book: the company's data prefilled and
// editable, the registry and the book's numbers typed, both terms printed in one text report of
// two 80-column pages laid out by line, without the report header. A caller may set the book's
// name printed in the heading (`lblNome`); nothing is stored.
#include <reports/common/JanelaRelatorio.h>

#include <QDate>

class QLabel;
class QLineEdit;

namespace vk::relatorios::termos {

struct DadosTermo {
    QString livro = QString::fromUtf8("LIVRO REGISTRO DE INVENTÁRIO");
    QString razao, cnpj, ie, endereco, cidade, registro, orgao, numeroLivro, folhas, primeira, ultima;
    QDate data;
};

// The eleven data lines and the place and date line of a term, each label right-aligned in 36
// characters and followed by two blanks, so every value starts at column 39.
QStringList linhasDados(const DadosTermo& d);
// Page 1 the opening term, page 2 the closing one.
void imprimeTermos(TfrmRdp& r, const DadosTermo& d);

} // namespace vk::relatorios::termos

class TfrmTermoAbe : public JanelaRelatorio {
    Q_OBJECT
public:
    TfrmTermoAbe(const Contexto& ctx, TfrmRdp& rdp, QWidget* parent = nullptr);
    // Takes the place and size of the book window that opens it.
    void cobre(const QWidget& livro);

    QLabel* lblNome = nullptr;
    QLineEdit *Razao, *CGC, *IE, *Endereco, *Cidade, *NroReg, *Nome, *Livro, *NroPAg, *NroPri, *NroUlt, *DataEnc;

protected:
    void executa(bool planilha) override;
    void padroes() override;
};
